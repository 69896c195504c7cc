/*
 * Builds the bus monitor dock: a tree of frames, pause, clear and save buttons, a status label,
 * and a timer that polls the FrameMonitor ring. When the dock's view action turns on, Listen
 * installs monitor_ as the link's observer and starts the timer. When it turns off, Listen removes
 * monitor_ only if it is still the observer. Poll appends frames newer than seen_, trims the view
 * to kShownRows and refreshes the status. While paused it takes no frames but still refreshes the
 * status. SaveTo writes every frame the ring holds, which can be more than the view shows.
 */
#include "monitor/bus_monitor.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "app/i18n.h"
#include "files/file_io.h"

namespace vestrel::gui {
namespace {

// The key goes through the _ translation lookup and the result is decoded as UTF-8.
QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

// The rows on screen; older ones go first. The ring keeps as many frames again for saving.
constexpr int kShownRows = 5000;
// At 100 ms the view picks up new frames up to ten times a second.
constexpr int kPollMs = 100;

}  // namespace

BusMonitorDock::BusMonitorDock(Link& link, QWidget* parent) : QDockWidget(Tr("Монитор шины"), parent), link_(link) {
  setObjectName(QStringLiteral("BusMonitor"));
  auto* body = new QWidget(this);
  view_ = new QTreeWidget(body);
  view_->setObjectName(QStringLiteral("BusMonitorFrames"));
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setHeaderLabels({Tr("Время"), Tr("Направление"), Tr("Адрес"), Tr("Команда"), Tr("Итог"), Tr("Байты")});
  view_->header()->setStretchLastSection(true);
  // Widths of the first five columns; the sixth, the bytes, stretches to fill the rest.
  const int widths[] = {80, 100, 60, 80, 170};
  for (int c = 0; c < 5; ++c) view_->setColumnWidth(c, widths[c]);
  // A fixed-width font keeps the hex bytes and times aligned from row to row.
  QFont fixed = view_->font();
  fixed.setFamily(QStringLiteral("monospace"));
  fixed.setStyleHint(QFont::Monospace);
  view_->setFont(fixed);
  pause_ = new QPushButton(Tr("Пауза"), body);
  pause_->setObjectName(QStringLiteral("BusMonitorPause"));
  pause_->setCheckable(true);
  auto* clear = new QPushButton(Tr("Очистить"), body);
  clear->setObjectName(QStringLiteral("BusMonitorClear"));
  auto* save = new QPushButton(Tr("Сохранить..."), body);
  save->setObjectName(QStringLiteral("BusMonitorSave"));
  status_ = new QLabel(body);
  status_->setObjectName(QStringLiteral("BusMonitorStatus"));
  auto* bar = new QHBoxLayout;
  bar->addWidget(pause_);
  bar->addWidget(clear);
  bar->addWidget(save);
  bar->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  setWidget(body);

  // The timer is a child of the dock, so it is freed with the dock. Only Listen starts it.
  timer_ = new QTimer(this);
  timer_->setInterval(kPollMs);
  connect(timer_, &QTimer::timeout, this, &BusMonitorDock::Poll);
  connect(pause_, &QPushButton::toggled, this, &BusMonitorDock::SetPaused);
  connect(clear, &QPushButton::clicked, this, &BusMonitorDock::ClearFrames);
  connect(save, &QPushButton::clicked, this, &BusMonitorDock::SaveClick);
  // Off by default: it listens only while it is shown.
  connect(toggleViewAction(), &QAction::toggled, this, &BusMonitorDock::Listen);
  hide();
  // One poll here sets the status text before any frame has arrived.
  Poll();
}

// Stops listening so the link is not left holding a pointer to monitor_ once the dock is
// destroyed.
BusMonitorDock::~BusMonitorDock() { Listen(false); }

void BusMonitorDock::Listen(bool on) {
  // compare_exchange_strong needs an lvalue for the expected value. If the exchange fails, self is
  // overwritten with the current observer, which is not used afterwards.
  LinkObserver* self = &monitor_;
  if (on) {
    // A plain store, so it replaces whatever observer was set before.
    link_.observer = self;
    timer_->start();
  } else {
    // Only our own: another listener set meanwhile stays.
    link_.observer.compare_exchange_strong(self, nullptr);
    timer_->stop();
    // A last poll picks up frames that arrived before the observer was removed.
    Poll();
  }
}

void BusMonitorDock::SetPaused(bool paused) {
  paused_ = paused;
  // Keeps the button in step when SetPaused is called directly. When the call comes from the
  // button's own toggled signal, the states already match, so the signal does not fire again.
  if (pause_->isChecked() != paused) pause_->setChecked(paused);
  // On resume, the frames that queued in the ring during the pause are shown at once.
  if (!paused) Poll();
}

void BusMonitorDock::ClearFrames() {
  monitor_.Clear();
  view_->clear();
  Poll();
}

void BusMonitorDock::Poll() {
  if (!paused_) {
    const std::vector<FrameRecord> frames = monitor_.Since(seen_);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(frames.size()));
    for (const FrameRecord& r : frames) {
      // A clock frame has no ordinary command byte, so it is shown as "clock".
      const std::string command = r.command == FrameRecord::kClockCommand ? "clock" : std::to_string(r.command);
      // For example, 1.5 seconds shows as "1.500" and address 7 as "007".
      auto* row = new QTreeWidgetItem({QString::fromStdString(fmt::format("{:.3f}", r.seconds)),
                                       r.sent ? QStringLiteral("->") : QStringLiteral("<-"),
                                       QString::fromStdString(fmt::format("{:03}", r.address)),
                                       QString::fromStdString(command),
                                       QString::fromUtf8(VerdictText(r.verdict)),
                                       QString::fromStdString(HexBytes(r.bytes))});
      // Every verdict other than Sent or Good paints the whole row dark red.
      if (r.verdict != FrameVerdict::Sent && r.verdict != FrameVerdict::Good)
        for (int c = 0; c < row->columnCount(); ++c) row->setForeground(c, QColor(170, 0, 0));
      rows << row;
      // seen_ moves forward with each frame, so the next poll starts after the last frame shown.
      seen_ = r.sequence;
    }
    if (!rows.isEmpty()) {
      view_->addTopLevelItems(rows);
      while (view_->topLevelItemCount() > kShownRows) delete view_->takeTopLevelItem(0);
      view_->scrollToBottom();
    }
  }
  // The third argument is empty unless the view is paused.
  status_->setText(Tr("Кадров: %1, отброшено: %2%3")
                       .arg(view_->topLevelItemCount())
                       .arg(monitor_.Dropped())
                       .arg(paused_ ? QStringLiteral(" - ") + Tr("пауза") : QString()));
}

bool BusMonitorDock::SaveTo(const QString& path) {
  std::string text;
  // The line counting dropped frames is written only when some were dropped.
  if (const uint64_t dropped = monitor_.Dropped()) {
    text += fmt::sprintf(_("# отброшено кадров: %llu"), static_cast<unsigned long long>(dropped));
    text += '\n';
  }
  // Since(0) returns everything still in the ring.
  for (const FrameRecord& r : monitor_.Since(0)) text += FrameLine(r) + '\n';
  std::string error;
  // The error text is discarded; only success or failure reaches the caller.
  return files::SaveFilesAtomically({{path.toStdString(), std::vector<uint8_t>(text.begin(), text.end())}}, error);
}

void BusMonitorDock::SaveClick() {
  const QString path = QFileDialog::getSaveFileName(this, Tr("Сохранить кадры шины"), QString(),
                                                    Tr("Текстовые файлы (*.txt)"));
  // An empty path means the dialog was cancelled, so nothing is written and the status is not
  // changed.
  if (!path.isEmpty() && !SaveTo(path))
    status_->setText(Tr("Файл не записан: %1").arg(path));
}

}  // namespace vestrel::gui
