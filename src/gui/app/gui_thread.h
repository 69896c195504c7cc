// Carries a piece of work over to the GUI thread from a worker.
//
// Every piece of work passes through one queue guarded by a standard mutex, and a waiting worker
// waits on a standard condition variable: what the worker wrote before handing the work over is
// seen by the work, and what the work wrote is seen by the worker once it goes on, also by a
// thread checker built into the program (Qt's own queued calls synchronise through primitives
// such a checker does not see).
#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <utility>

namespace vestrel::gui {

inline bool OnThreadOf(const QObject* context) {
  return QThread::currentThread() == context->thread();
}

namespace detail {
// Queues `work` for the GUI thread; nothing runs once `context` is gone. With `wait`, returns
// when the work has run (or was dropped because `context` went).
void HandToGui(QObject* context, std::function<void()> work, bool wait);
}  // namespace detail

// Runs `work` on the thread of `context` (the GUI thread) and returns when it has run. Called
// from that thread it runs at once; from a worker the caller waits for the GUI thread's event
// loop to run it.
template <class Work>
void RunAndWait(QObject* context, Work&& work) {
  if (OnThreadOf(context)) {
    work();
    return;
  }
  detail::HandToGui(context, [&work] { work(); }, true);
}

// Runs `work` on the thread of `context` (the GUI thread) without waiting. Calls from one
// thread keep their order; nothing runs once `context` is gone.
template <class Work>
void RunLater(QObject* context, Work&& work) {
  if (OnThreadOf(context)) {
    work();
    return;
  }
  detail::HandToGui(context, std::function<void()>(std::forward<Work>(work)), false);
}

}  // namespace vestrel::gui
