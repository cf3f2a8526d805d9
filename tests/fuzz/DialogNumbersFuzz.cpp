// The dialog's number readers on any text: they never crash, a whole number
// they read back writes as the same digits, and a text the boxes accept as a
// whole number reads as the same value by the dialog's own readers.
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
    // A text taken whole is one the dialog's readers give the same value for.
    int nWhole = 0;
    double dDecimal = 0.0;
    if ((ParseDialogWhole(text, nWhole) == DialogNumberForm::Number && ReadDialogInt(text.trimmed()) != nWhole) ||
        (ParseDialogDecimal(text, dDecimal) == DialogNumberForm::Number && ReadDialogDouble(text) != dDecimal)) {
        std::fprintf(stderr, "dialog numbers: a whole text reads otherwise\n");
        std::abort();
    }
    return 0;
}
