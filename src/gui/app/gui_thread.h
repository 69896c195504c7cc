// Carries a piece of work over to the thread of a Qt object (the GUI thread for widgets).
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <utility>

namespace vestrel::gui {

inline bool OnThreadOf(const QObject* context) {
  return QThread::currentThread() == context->thread();
}

// Runs `work` on the thread of `context` and returns when it has run. Called from that thread
// it runs at once; from any other thread (a worker) the caller waits for the event loop of
// `context`'s thread to run it.
template <class Work>
void RunAndWait(QObject* context, Work&& work) {
  if (OnThreadOf(context)) {
    work();
    return;
  }
  QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

// Runs `work` on the thread of `context` without waiting. Calls from one thread keep their
// order; nothing runs once `context` is gone.
template <class Work>
void RunLater(QObject* context, Work&& work) {
  if (OnThreadOf(context)) {
    work();
    return;
  }
  QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::QueuedConnection);
}

}  // namespace vestrel::gui
