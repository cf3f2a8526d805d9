#pragma once

/// Sets a flag for the lifetime of a scope, then gives it back its value.
class CBusyScope
{
public:
    explicit CBusyScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~CBusyScope() { m_flag = m_previous; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};
