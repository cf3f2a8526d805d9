#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

/// \brief Switches the C library to a German locale (decimal comma) for one
/// scope. Usable() is false when the machine has none.
class CScopedGermanCLocale
{
public:
    CScopedGermanCLocale() : m_before(std::setlocale(LC_ALL, nullptr))
    {
#ifdef SEQ_TEST_LOCALE_DIR
        setenv("LOCPATH", SEQ_TEST_LOCALE_DIR, 1);
#endif
        m_usable = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                   std::string(std::localeconv()->decimal_point) == ",";
    }
    ~CScopedGermanCLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    CScopedGermanCLocale(const CScopedGermanCLocale&) = delete;
    CScopedGermanCLocale& operator=(const CScopedGermanCLocale&) = delete;

    bool Usable() const { return m_usable; }

private:
    std::string m_before;
    bool m_usable = false;
};
