#pragma once
// Test seams of the PNG writer.

namespace PNGu::seams {

// Makes the compression pool's thread starts fail, as when the system has no threads
// left (std::system_error), once `count` more have succeeded; a negative count lets every
// start succeed again.
void FailThreadStartsAfter(int count);

}  // namespace PNGu::seams
