// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test executable. Under ThreadSanitizer, Qt's global thread pool (which the
// raster paint engine uses for large fills) runs one thread that never expires: two pool
// threads hand the pool's own queues to each other under Qt's futex locks, which
// ThreadSanitizer cannot see and no frame name can single out, as Debian's Qt has no symbols
// for them. The program's own threads are untouched.
#if defined(__SANITIZE_THREAD__)
#include <QCoreApplication>
#include <QThreadPool>

namespace {
void oneLastingPoolThread() {
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QThreadPool::globalInstance()->setExpiryTimeout(-1);
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(oneLastingPoolThread)
#endif
