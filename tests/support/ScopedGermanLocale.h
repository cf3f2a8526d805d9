#pragma once

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <string>

/// \brief Switches the process to a German locale (decimal comma, in C and in
/// Qt) for one scope. Usable() is false when the machine has none.
class CScopedGermanLocale
{
public:
    CScopedGermanLocale() : m_before(std::setlocale(LC_ALL, nullptr))
    {
#ifdef SEQ_TEST_LOCALE_DIR
        setenv("LOCPATH", SEQ_TEST_LOCALE_DIR, 1);
#endif
        m_usable = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                   std::string(std::localeconv()->decimal_point) == ",";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CScopedGermanLocale()
    {
        QLocale::setDefault(m_qtBefore);
        std::setlocale(LC_ALL, m_before.c_str());
    }
    CScopedGermanLocale(const CScopedGermanLocale&) = delete;
    CScopedGermanLocale& operator=(const CScopedGermanLocale&) = delete;

    bool Usable() const { return m_usable; }

private:
    std::string m_before;
    QLocale m_qtBefore;
    bool m_usable = false;
};
