// Builds without WebAssembly SIMD: SimdPathAvailable() never offers it, so
// this is never called; it falls back to the portable search.
#include "SearchKernel.h"

void SearchSimd128(const SearchIndex& index, const SearchRead& read, SearchResult& result)
{
    SearchPortable(index, read, result);
}
