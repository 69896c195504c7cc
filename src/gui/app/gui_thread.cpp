/*
 * Workers append jobs under a mutex and queue one Drain call on a single Courier living on the
 * application's thread. Drain runs each job whose context still exists, in queue order, and marks
 * it done under the same mutex, waking any worker that waits. A job is shared, so a waiter can
 * still read its flag after Drain has dropped it.
 */
#include "app/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace vestrel::gui {
namespace {

struct Job {
  std::function<void()> work;
  // QPointer turns null when the context is destroyed; the job is then skipped but still marked
  // done, so a waiter returns.
  QPointer<QObject> context;
  bool waited = false;
  bool done = false;
};

// Lives on the GUI thread and runs the jobs the workers queue, in their order.
class Courier : public QObject {
 public:
  void Post(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(job);
    }
    // Each Post queues its own Drain; a Drain finding the queue already emptied by an earlier one
    // simply returns.
    QMetaObject::invokeMethod(this, &Courier::Drain, Qt::QueuedConnection);
  }

  void Wait(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    ran_.wait(lock, [&] { return job->done; });
  }

 private:
  void Drain() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // The work runs outside the lock, so a job that posts further work does not deadlock.
      if (job->context) job->work();
      std::lock_guard lock(mutex_);
      job->done = true;
      if (job->waited) ran_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ran_;
  std::deque<std::shared_ptr<Job>> jobs_;
};

Courier& GuiCourier() {
  // Created once and never deleted. It is moved to the application's thread so its queued Drain
  // calls run there, whichever thread calls first.
  static Courier* courier = [] {
    auto* c = new Courier;
    c->moveToThread(QCoreApplication::instance()->thread());
    return c;
  }();
  return *courier;
}

}  // namespace

namespace detail {

void HandToGui(QObject* context, std::function<void()> work, bool wait) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->context = context;
  job->waited = wait;
  Courier& courier = GuiCourier();
  courier.Post(job);
  if (wait) courier.Wait(job);
}

}  // namespace detail
}  // namespace vestrel::gui
