// Processors without the vector paths: SimdPathAvailable() never offers them,
// so these are never called; they fall back to the portable search.
#include "SearchKernel.h"

void SearchAvx2(const SearchIndex& index, const SearchRead& read, SearchResult& result)
{
    SearchPortable(index, read, result);
}

void SearchAvx512(const SearchIndex& index, const SearchRead& read, SearchResult& result)
{
    SearchPortable(index, read, result);
}

void SearchAvx512Vpopcnt(const SearchIndex& index, const SearchRead& read, SearchResult& result)
{
    SearchPortable(index, read, result);
}
