// The placement search compiled for one instruction set; chosen at run time.
#define SEQ_SEARCH_NAME SearchAvx2
#define SEQ_SEARCH_LANES 4
#include "SearchKernel.inc"
