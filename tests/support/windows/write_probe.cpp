// A plug-in DLL binds fwrite to its C runtime's DLL, not to the test executable.
#include "write_probe.h"

bool write_probe::available() { return false; }

write_probe::write_probe(FILE *watched) : watched_(watched) {}

write_probe::~write_probe() = default;

void write_probe::record(FILE *, const block_write &) {}
