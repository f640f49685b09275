// A host's own file: the ABI and the host kit are all it needs, by their
// rooted names.
#include "abi/abi.h"
#include "hostkit/host_kit.h"
#include "hostkit/module_file.h"
#include "hostkit/record_walk.h"

int hostReachesTheKit() { return static_cast<int>(sizeof(oxr::LinkageRecord)); }
