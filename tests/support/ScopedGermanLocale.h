#pragma once

#include "ScopedGermanCLocale.h"

#include <QLocale>

/// \brief Switches the process to a German locale (decimal comma, in C and in
/// Qt) for one scope. Usable() is false when the machine has none.
class CScopedGermanLocale : public CScopedGermanCLocale
{
public:
    CScopedGermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CScopedGermanLocale() { QLocale::setDefault(m_qtBefore); }
    CScopedGermanLocale(const CScopedGermanLocale&) = delete;
    CScopedGermanLocale& operator=(const CScopedGermanLocale&) = delete;

private:
    QLocale m_qtBefore;
};
