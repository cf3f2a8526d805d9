// The parameter texts' readers on any text: they never crash, a whole number
// they read back writes as the same digits, a text taken whole as a number
// reads as the same value by the boxes' own readers, and the number likely
// meant is one the box takes.
//
// Input: any bytes (UTF-8 text as typed).
#include "NumberText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    if (text.find('\0') != std::string_view::npos)
        return 0;  // a box's text never holds one
    (void)ReadDecimalText(text);
    const int n = ReadWholeText(text);
    // Any value read must read back from its own decimal form.
    if (ReadWholeText(std::to_string(n)) != n) {
        std::fprintf(stderr, "number texts: %d does not read back\n", n);
        std::abort();
    }
    // A text taken whole is one the readers give the same value for.
    int nWhole = 0;
    double dDecimal = 0.0;
    if ((ParseWholeText(text, nWhole) == NumberForm::Number && ReadWholeText(TrimBlanks(text)) != nWhole) ||
        (ParseDecimalText(text, dDecimal) == NumberForm::Number && ReadDecimalText(text) != dDecimal)) {
        std::fprintf(stderr, "number texts: a whole text reads otherwise\n");
        std::abort();
    }
    // The number likely meant is one of the box's kind.
    for (const bool bWhole : {false, true}) {
        const std::string meant = NumberLikelyMeant(text, bWhole);
        if (!meant.empty() && (bWhole ? ParseWholeText(meant, nWhole) : ParseDecimalText(meant, dDecimal)) !=
                                  NumberForm::Number) {
            std::fprintf(stderr, "number texts: '%s' is no number of the box's kind\n", meant.c_str());
            std::abort();
        }
    }
    return 0;
}
