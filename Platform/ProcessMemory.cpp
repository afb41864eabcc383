/*
 * Hands free heap memory back through glibc's malloc_trim with zero padding.
 */
#include "Platform/ProcessMemory.h"

#include <malloc.h>

void ReturnFreedMemoryToSystem()
{
    malloc_trim(0);
}
