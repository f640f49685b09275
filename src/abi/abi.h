// Every record and service of the boundary between a gauge module and its
// host, in one include: what a host needs to load, drive and read a module.
#pragma once

#include "abi/call_convention.h"
#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "abi/host_variable.h"
#include "abi/module_records.h"
#include "abi/record_layout.h"
