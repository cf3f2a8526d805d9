// The dialog's number readers on any text: they never crash, and a whole
// number they read back writes as the same digits.
//
// Input: UTF-8 text.
#include "DialogInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    (void)ReadDialogDouble(text);
    const int n = ReadDialogInt(text);
    // Any value read must read back from its own decimal form.
    if (ReadDialogInt(QString::number(n)) != n) {
        std::fprintf(stderr, "dialog numbers: %d does not read back\n", n);
        std::abort();
    }
    return 0;
}
