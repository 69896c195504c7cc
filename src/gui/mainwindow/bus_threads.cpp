#include "mainwindow/bus_threads.h"

#include "bus/read_write.h"
#include "bus/search.h"

#include <utility>

namespace vestrel::gui {

void ThreadCom::run() {
  SearchOutcome outcome = RunSearch(bus_);
  portError_ = std::move(outcome.portError);
  found_ = outcome.found;
}

void ThreadLoad::run() {
  if (search_) {
    search_->wait();
    if (afterSearch_) afterSearch_();
  }
  bus_.link.ForgetOpenError();
  ok_ = RunRead(bus_, address_);
  portError_ = bus_.link.OpenError();
}

void ThreadWrite::run() {
  bus_.link.ForgetOpenError();
  ok_ = WriteCommand(bus_, address_);
  portError_ = bus_.link.OpenError();
}

}  // namespace vestrel::gui
