// The four exchanges with the devices on the bus. They share the frame principle (address,
// length byte, payload, checksum), the questions and one repeat loop; each gives the loop its
// policy: which failures are repeated, when the buffers are purged and when the attempt
// counter starts again.
#include "link/link.h"

#include <algorithm>
#include <string>
#include <utility>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "app/edition.h"
#include "app/i18n.h"
#include "link/checksum.h"

namespace vestrel {

namespace {

// Captions and texts of the questions; they are the catalogue keys.
constexpr const char* kSendCaption = "Ошибка связи при передаче";
constexpr const char* kSendText = "Немогу послать команду. Продолжать?";
constexpr const char* kReceiveCaption = "Ошибка связи при приеме";
constexpr const char* kDataCaption = "Ошибка данных при приеме";
constexpr const char* kNoReplyText = "Прибор не отвечает. Продолжать?";
constexpr const char* kNoiseText = "В потоке обмена ПОМЕХИ! Продолжать?";
constexpr const char* kChecksumText = "Контрольная сумма не совпадает. Продолжать?";
constexpr const char* kUartLengthText = "Длина пакета не совпадает. Продолжать?";

constexpr const char* kLostCaption = "Ошибка связи";
constexpr const char* kLostText = "Связь с портом потеряна: порт отключён или пропал.";

// Judges a reply of `count` bytes: whole by its own length byte, and its checksum right. The
// 1.052 edition has no question of its own about a reply of the wrong length: such a reply is
// as bad as one whose checksum fails, and is retried and asked about as that.
ReplyVerdict Judge(const uint8_t* reply, int count) {
  if (count <= 0) return ReplyVerdict::Nothing;
  if (count < 2 || count != reply[1] + 1)
    return EarlyEdition() ? ReplyVerdict::BadChecksum : ReplyVerdict::WrongLength;
  const int length = reply[1];
  if (FrameChecksum(reply, static_cast<std::size_t>(length)) != reply[length]) return ReplyVerdict::BadChecksum;
  return ReplyVerdict::Good;
}

// A request frame: address, length byte, the header bytes, n data bytes, checksum. The data
// are cut so that the length byte (the bytes before the checksum) stays within 255.
std::vector<uint8_t> MakeRequest(uint8_t address, std::initializer_list<uint8_t> header, const uint8_t* data, int n) {
  n = std::clamp(n, 0, 253 - static_cast<int>(header.size()));
  const std::size_t length = 2 + header.size() + static_cast<std::size_t>(n);
  std::vector<uint8_t> frame(length + 1, 0);
  frame[0] = address;
  frame[1] = static_cast<uint8_t>(length);
  std::copy(header.begin(), header.end(), frame.begin() + 2);
  if (n > 0 && data) std::copy_n(data, n, frame.begin() + 2 + static_cast<std::ptrdiff_t>(header.size()));
  frame[length] = FrameChecksum(frame.data(), length);
  return frame;
}

}  // namespace

Link::Link(SerialPort& port, Prompt& prompt, const SystemSettings& settings)
    : port_(port), prompt_(prompt), settings_(settings) {}

Result Link::OpenPort(const std::string& portName, int32_t baudRate) {
  portName_ = portName;
  lossReported_ = false;
  openError_.clear();
  auto fail = [&](const char* text) {
    openError_ = _(text);
    return Result(OutcomeCode::PortError, Notice{N_("Тут эта :"), text, {}, PromptIcon::Error});
  };
  switch (port_.Open(portName, baudRate)) {
    case SerialPort::OpenResult::CannotOpen:
      return fail(N_("Порт надо пологать: Занят.Отсутствует.Выведен из строя."));
    case SerialPort::OpenResult::PermissionDenied:
      return fail(
          N_("Нет прав на открытие порта. Пользователь должен входить в группу dialout: "
             "sudo usermod -aG dialout ИМЯ, затем выйти из системы и войти снова."));
    case SerialPort::OpenResult::CannotReadLineSettings:
      port_.Close();
      return fail(N_("Фигня какаято не смог GetCommState(ComPort, &dcb)"));
    case SerialPort::OpenResult::Ok:
      break;
  }
  if (port_.SetTimeouts(LinkTimeouts(baudRate, settings_.TimeOutRead, settings_.TimeOutWrite)))
    return {};
  openError_ = _("Не удалось задать порту времена ожидания.");
  return OutcomeCode::PortError;
}

void Link::ClosePort() {
  if (!port_.IsOpen()) return;
  std::vector<uint8_t> waiting;
  port_.TakeWaiting(waiting);
  ReportDiscarded(waiting);
  port_.PurgeReceive();
  port_.PurgeTransmit();
  port_.Close();
}

int Link::RepeatLimit() const { return std::max<int>(1, activeRepeat); }

void Link::Purge() {
  // What still waits is thrown away, but seen first: the trace then holds every byte received.
  std::vector<uint8_t> waiting;
  port_.TakeWaiting(waiting);
  ReportDiscarded(waiting);
  port_.PurgeReceive();
  port_.PurgeTransmit();
}

void Link::ReportDiscarded(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  if (LinkObserver* o = observer.load(std::memory_order_acquire))
    o->Frame({false, bytes.data(), static_cast<int>(bytes.size()), FrameVerdict::Discarded});
}

void Link::Resynchronise() {
  std::vector<uint8_t> late;
  port_.AwaitQuiet(late);
  ReportDiscarded(late);
}

void Link::DropStale() {
  std::vector<uint8_t> stale;
  port_.TakeWaiting(stale);
  if (stale.empty()) return;
  port_.AwaitQuiet(stale);
  ReportDiscarded(stale);
}

bool Link::Send(const uint8_t* frame, int count) {
  const int sent = port_.Write(frame, count);
  LinkObserver* o = observer.load(std::memory_order_acquire);
  if (o && sent > 0) o->Frame({true, frame, sent, firstSend_ ? FrameVerdict::Sent : FrameVerdict::Repeated});
  firstSend_ = false;
  return sent == count;
}

ReplyVerdict Link::Hear(uint8_t* reply, int count) {
  const int got = port_.Read(reply, count);
  const ReplyVerdict verdict = Judge(reply, got);
  if (LinkObserver* o = observer.load(std::memory_order_acquire)) {
    constexpr FrameVerdict kShown[] = {FrameVerdict::Good, FrameVerdict::NoReply, FrameVerdict::WrongLength,
                                       FrameVerdict::BadChecksum};
    o->Frame({false, reply, got > 0 ? got : 0, kShown[static_cast<int>(verdict)]});
  }
  return verdict;
}

bool Link::ReportIfLost() {
  if (!port_.Lost()) return false;
  if (!lossReported_) {
    lossReported_ = true;
    prompt_.Message(_(kLostCaption), std::string(_(kLostText)) + "\n" + portName_, PromptIcon::Error);
  }
  return true;
}

bool Link::SendUntilGone(const std::vector<uint8_t>& request) {
  const int size = static_cast<int>(request.size());
  if (Cancelled()) return false;
  DropStale();
  while (!Send(request.data(), size)) {
    if (Cancelled()) return false;
    // A port that is gone never takes the request: nothing to ask.
    if (ReportIfLost()) return false;
    // A failed send is asked about each time; the attempts at a reply are not counted.
    const bool yes = prompt_.Question(_(kSendCaption), _(kSendText), PromptIcon::None);
    Purge();
    if (!yes) return false;
  }
  return true;
}

bool Link::AskAboutReply(ReplyVerdict verdict, const RetryPolicy& policy) {
  // A stopped transfer is not asked about: the person has already said how it ends.
  if (Cancelled()) return false;
  switch (verdict) {
    case ReplyVerdict::Nothing:
      return prompt_.Question(_(kReceiveCaption), _(kNoReplyText), policy.noReplyIcon);
    case ReplyVerdict::WrongLength:
      return prompt_.Question(_(kDataCaption), _(policy.wrongLengthText), PromptIcon::None);
    default:
      return prompt_.Question(_(kDataCaption), _(kChecksumText), PromptIcon::None);
  }
}

bool Link::Exchange(const std::vector<uint8_t>& request, uint8_t* reply, int toRead,
                    const RetryPolicy& policy) {
  using P = RetryPolicy;
  firstSend_ = true;
  const int limit = RepeatLimit();
  int attempt = 1;
  for (;;) {
    if (!SendUntilGone(request)) return false;
    if (reply == nullptr) return true;
    const ReplyVerdict verdict = Hear(reply, toRead);
    if (verdict == ReplyVerdict::Good) return true;
    if (ReportIfLost()) return false;
    // Silence needs no wait for quiet (nothing came; what comes late is dropped before the
    // next request), so that a search of empty addresses costs what it did.
    if (verdict != ReplyVerdict::Nothing) Resynchronise();
    const bool repeat =
        attempt < limit && !(policy.askWrongLengthAtOnce && verdict == ReplyVerdict::WrongLength);
    if (policy.failurePurge == P::FailurePurge::Always ||
        (repeat && policy.failurePurge == P::FailurePurge::BeforeRepeat))
      Purge();
    if (repeat) {
      ++attempt;
      continue;
    }
    if (policy.silenceMeansNobody && verdict != ReplyVerdict::WrongLength) {
      reply[0] = 0;
      return true;
    }
    const bool yes = AskAboutReply(verdict, policy);
    if (policy.answerPurge == P::AnswerPurge::Both)
      Purge();
    else if (!yes && verdict == ReplyVerdict::Nothing)
      port_.PurgeTransmit();
    else
      port_.PurgeReceive();
    if (!yes) return false;
    if (policy.restart == P::Restart::EveryYes ||
        (policy.restart == P::Restart::AfterSilence && verdict == ReplyVerdict::Nothing))
      attempt = 1;
  }
}

bool Link::in_out_paket(uint8_t address, uint8_t command, uint8_t a1, uint8_t a2, uint8_t* reply) {
  // A request repeated within its series finds clean buffers; an identify request that nobody
  // answers finds an empty address.
  RetryPolicy policy{.failurePurge = RetryPolicy::FailurePurge::BeforeRepeat,
                     .noReplyIcon = PromptIcon::Question,
                     .wrongLengthText = kNoiseText};
  policy.silenceMeansNobody = command == kCmdIdentify;
  return Exchange(MakeRequest(address, {0, command, a1, a2}, nullptr, 0), reply, 8, policy);
}

bool Link::in_out_data(uint8_t address, uint8_t command, int toRead, uint8_t* reply, int n, const uint8_t* data,
                       uint8_t byteArg, uint16_t wordArg) {
  static constexpr RetryPolicy kBlocks{.failurePurge = RetryPolicy::FailurePurge::Always,
                                       .wrongLengthText = kNoiseText};
  return Exchange(MakeRequest(address,
                              {0, command, static_cast<uint8_t>(wordArg & 0xFF),
                               static_cast<uint8_t>(wordArg >> 8), byteArg},
                              data, n),
                  reply, toRead, kBlocks);
}

bool Link::in_out_time(uint8_t address, uint16_t codeWord, int toRead, uint8_t* reply, int n, const uint8_t* data) {
  // A reply of the wrong length is asked about at once; only the question about silence
  // starts the attempts again.
  static constexpr RetryPolicy kClock{.restart = RetryPolicy::Restart::AfterSilence,
                                      .askWrongLengthAtOnce = true,
                                      .wrongLengthText = kNoiseText};
  return Exchange(
      MakeRequest(address,
                  {static_cast<uint8_t>(codeWord & 0xFF), static_cast<uint8_t>(codeWord >> 8)},
                  data, n),
      reply, toRead, kClock);
}

bool Link::in_out_uart(uint8_t address, uint8_t command, int toRead, uint8_t* reply, int n, const uint8_t* data,
                       uint8_t argument) {
  // The counter stays at its limit: after a Yes one more send, then the next question. Giving
  // up after silence discards what waits to be sent; everything else what came in.
  static constexpr RetryPolicy kUart{.restart = RetryPolicy::Restart::Never,
                                     .answerPurge = RetryPolicy::AnswerPurge::OneSide,
                                     .wrongLengthText = kUartLengthText};
  return Exchange(MakeRequest(address, {0, command, argument}, data, n), reply, toRead, kUart);
}

}  // namespace vestrel
