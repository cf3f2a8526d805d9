#pragma once

/// \brief True when \p pRead differs from the scaffold at \p nStart in no more
/// than \p nBudget of its \p nLength positions.
///
/// Compares 32 bases at a time where the processor allows (AVX2) and stops as
/// soon as the count passes the budget; the answer is always that of
/// WithinMismatchesByByte.
bool WithinMismatches(const char* pScaffold, const char* pRead, int nStart, int nLength, int nBudget);

/// The plain byte-by-byte comparison, stopping at the first mismatch beyond
/// the budget: the reference that WithinMismatches must agree with.
bool WithinMismatchesByByte(const char* pScaffold, const char* pRead, int nStart, int nLength, int nBudget);
