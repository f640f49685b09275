// A shared library that loads but exports neither Linkage nor ImportTable.
extern "C" int notAGauge() { return 0; }
