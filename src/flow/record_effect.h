// The "BestRecord" effect: a gold ring that pulses out and fades, created by name wherever a
// record or a collection is celebrated. Registered once per run by whichever screen needs it first.
#pragma once

namespace game {

void RegisterRecordEffect();

}  // namespace game
