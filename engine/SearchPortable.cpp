// The placement search compiled for one instruction set; chosen at run time.
#define SEQ_SEARCH_NAME SearchPortable
#define SEQ_SEARCH_LANES 0
#include "SearchKernel.inc"
