#include "mainwindow/bus_threads.h"

#include "bus/read_write.h"
#include "bus/search.h"

namespace vestrel::gui {

void ThreadCom::run() { found_ = RunSearch(bus_).found; }

void ThreadLoad::run() {
  if (search_) {
    search_->wait();
    if (afterSearch_) afterSearch_();
  }
  ok_ = RunRead(bus_, address_);
}

void ThreadWrite::run() { ok_ = WriteCommand(bus_, address_); }

}  // namespace vestrel::gui
