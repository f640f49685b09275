#include "builtin_profile.h"

namespace oxr::gaugehost {

// Five and a half minutes from engines off to master off; the climb and the
// cruise are shortened. Each mode is kept at least ten seconds, so frames ten
// seconds apart show every readout.
const std::string_view kBuiltinProfile = R"(# gaugehost's built-in flight: a twin on a short hop.
time,engines,flow1,flow2,speed,speed2,fuel1,fuel2,fuel3,elec_fail,click
# On the ground, engines off: 0.00 GPH, red.
0,2,0,0,0,0,40,40,0,0,
10,2,0,0,0,0,40,40,0,0,
# Start engine 1, then engine 2.
12,2,2.6,0,0,0,40,40,0,0,
16,2,2.6,2.6,0,0,40,40,0,0,
# Taxi out, clicking through the modes: too slow for a quotient, so dashes
# except the range.
20,2,3.1,3.1,9,9,39.9,39.9,0,0,
25,2,3.1,3.1,9,9,39.9,39.9,0,0,left
35,2,3.1,3.1,11,11,39.8,39.8,0,0,left
45,2,3.1,3.1,10,10,39.7,39.7,0,0,left
55,2,3.1,3.1,4,4,39.6,39.6,0,0,left
# Line up, full power, take-off roll and lift-off.
58,2,3.1,3.1,0,0,39.6,39.6,0,0,
60,2,15.8,15.8,0,0,39.5,39.5,0,0,
75,2,15.8,15.8,85,83,39.0,39.0,0,0,
# Climb.
80,2,14.2,14.2,95,98,38.8,38.8,0,0,
90,2,14.2,14.2,100,104,38.4,38.4,0,0,left
105,2,14.0,14.0,105,110,37.8,37.8,0,0,left
120,2,13.8,13.8,108,114,37.2,37.2,0,0,
# Cruise: cost per mile, then the alternate speed (green) and the modes again.
130,2,10.4,10.4,150,158,36.8,36.8,0,0,left
150,2,10.4,10.4,152,160,36.2,36.2,0,0,right
170,2,10.4,10.4,152,161,35.6,35.6,0,0,left
190,2,10.4,10.4,151,160,35.0,35.0,0,0,left
210,2,10.4,10.4,151,160,34.4,34.4,0,0,left
# Descent at reduced power.
220,2,6.8,6.8,160,168,34.1,34.1,0,0,
250,2,6.8,6.8,158,166,33.5,33.5,0,0,
# Approach, landing and roll-out.
260,2,8.5,8.5,110,112,33.3,33.3,0,0,
280,2,8.2,8.2,75,76,32.9,32.9,0,0,
285,2,4.0,4.0,65,66,32.8,32.8,0,0,
292,2,3.2,3.2,20,20,32.7,32.7,0,0,
# Taxi in.
300,2,3.1,3.1,10,10,32.6,32.6,0,0,left
315,2,3.1,3.1,8,8,32.5,32.5,0,0,left
# Shutdown, then the master switch off: the readout goes dark, the bezel stays.
320,2,3.1,3.1,0,0,32.4,32.4,0,0,
322,2,0,3.1,0,0,32.4,32.4,0,0,
324,2,0,0,0,0,32.4,32.4,0,0,
334,2,0,0,0,0,32.4,32.4,0,0,
334,2,0,0,0,0,32.4,32.4,0,1,
340,2,0,0,0,0,32.4,32.4,0,1,
)";

}  // namespace oxr::gaugehost
