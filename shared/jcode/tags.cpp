/*
 * Sorts a character record's tag byte into its JIS plane; Normalise converts full-width forms only
 * in plane 1.
 */
#include "shared/jcode/char_records.h"

namespace trv::jcode {

int Tag_Plane(std::uint8_t tag) {
    switch (tag) {
    case kTagByte: case kTagNamed: return 0;
    case kTagPlane1: case kTagPlane1b: case kTag1978: case kTag1983: case kTag1990: return 1;
    case kTagPlane2: case kTag0212: case kTagX0213P2: return 2;
    // Any tag not listed gives 3, so Normalise leaves such records unchanged.
    default: return 3;
    }
}

} // namespace trv::jcode
