#pragma once

namespace velto {

// Asks the system to back the heap's next stretch, room for a large business's records, with large pages,
// where it grants them on request, and takes blocks the size of a window's buffer from that stretch instead
// of mappings of their own, for every thread. What a start touches for the first time (the window's buffer,
// the fonts, the business's records) then costs a fault per large page instead of one per small page, a
// large share of a start on a virtual machine, and the records need fewer of the processor's page lookups.
// The heap keeps the stretch's memory once used, for the records that follow.
// Call it first in main(), before the toolkit allocates; elsewhere than Linux it does nothing.
void useLargePagesForHeap();

} // namespace velto
