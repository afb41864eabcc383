// The process's memory as the system sees it.
#pragma once

// Gives the memory that the process has freed, in every allocation arena, back to the system.
// A build runs on a thread of its own whose freed memory the allocator otherwise keeps for
// later, so the resident size climbed with every rebuild of a large site though nothing was
// still in use.
void ReturnFreedMemoryToSystem();
