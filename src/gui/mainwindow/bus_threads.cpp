#include "mainwindow/bus_threads.h"

#include "app/gui_thread.h"
#include "bus/read_write.h"
#include "bus/search.h"

#include <utility>

namespace vestrel::gui {

void ThreadCom::run() {
  SearchOutcome outcome = RunSearch(bus_);
  // Told here, through the window's prompt as the search ends, not when the window takes the
  // end: a read that stopped the search starts as soon as this thread has ended.
  ShowNotices(bus_.prompt, outcome);
  std::lock_guard lock(handOver_);
  portError_ = std::move(outcome.portError);
  found_ = outcome.found;
}

DeviceTransferEnd DeviceTransferThread::TakeEnd() {
  std::lock_guard lock(handOver_);
  working_ = nullptr;
  return std::move(end_);
}

void DeviceTransferThread::Finish(std::unique_ptr<DeviceWork> work, Result result) {
  std::lock_guard lock(handOver_);
  end_.ok = result.Ok();
  end_.result = std::move(result);
  if (work) end_.portError = work->bus().link.OpenError();
  end_.work = std::move(work);
}

void ThreadLoad::run() {
  if (search_) search_->wait();
  std::unique_ptr<DeviceWork> work;
  RunAndWait(this, [&] {
    work = begin_();
    working_ = work.get();
  });
  Result read = RunRead(work->bus(), address());
  Finish(std::move(work), std::move(read));
}

void ThreadWrite::run() {
  Result written = WriteCommand(work_->bus(), address());
  Finish(std::move(work_), std::move(written));
}

}  // namespace vestrel::gui
