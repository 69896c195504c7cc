#include "mainwindow/bus_threads.h"

#include "app/gui_thread.h"
#include "bus/read_write.h"
#include "bus/search.h"

#include <utility>

namespace vestrel::gui {

void ThreadCom::run() {
  SearchOutcome outcome = RunSearch(bus_);
  std::lock_guard lock(handOver_);
  portError_ = std::move(outcome.portError);
  found_ = outcome.found;
}

DeviceTransferEnd DeviceTransferThread::TakeEnd() {
  std::lock_guard lock(handOver_);
  working_ = nullptr;
  return std::move(end_);
}

void DeviceTransferThread::Finish(std::unique_ptr<DeviceWork> work, bool ok) {
  std::lock_guard lock(handOver_);
  end_.ok = ok;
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
  const bool ok = RunRead(work->bus(), address());
  Finish(std::move(work), ok);
}

void ThreadWrite::run() {
  const bool ok = WriteCommand(work_->bus(), address());
  Finish(std::move(work_), ok);
}

}  // namespace vestrel::gui
