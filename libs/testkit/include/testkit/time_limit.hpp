// Time limits of child processes in tests. A limit only stops a hang: a
// test that guards against slow algorithms counts the work instead. Builds
// with sanitizers run several times slower, so their limits are scaled up
// and a slow build alone never fails a test.
#pragma once

namespace vl::testkit {

// How many times longer a child may run in this build: 1, or more under a
// sanitizer.
unsigned time_limit_scale();

// seconds times time_limit_scale(), saturating.
unsigned scaled_seconds(unsigned seconds);

}  // namespace vl::testkit
