// Background work (synthesising music, drawing pictures) runs on worker threads at a lower priority
// than the main thread and the GL driver's threads, so that on a busy device it takes the time the
// frame does not need instead of stalling the frame. Work the very next frames wait for (the font
// prebake: a letter it has not reached is rasterised on the main thread) keeps normal priority.
#pragma once

namespace qf {

// Lowers the calling thread's priority (Linux: nice +10 for this thread only). Call it first
// thing on a worker thread, never on the main thread. Failure is harmless and ignored.
void LowerThisThreadsPriority();

}  // namespace qf
