// Questions, messages and progress reach the GUI thread, also when a worker thread asks.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/i18n.h"
#include "app/qt_progress.h"
#include "app/qt_prompt.h"

using vestrel::PromptIcon;
using vestrel::gui::PromptRequest;
using vestrel::gui::QtProgress;
using vestrel::gui::QtPrompt;

namespace {

// Runs `work` on a std::thread while the GUI thread keeps its event loop going.
template <class Work>
void OnWorker(Work work) {
  // The flag is atomic because the worker sets it while the GUI thread polls it.
  std::atomic<bool> done{false};
  // The lambda captures by reference; `done` and `work` stay alive because the function joins the
  // worker before it returns.
  std::thread worker([&] {
    work();
    done = true;
  });
  // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it polls for up to 10000 ms. That lets
  // the calls the worker passes to the GUI thread run while the worker waits on them.
  QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
  // Joined only after `done` is seen, so the worker has finished its work and the join returns at
  // once.
  worker.join();
}

// Hands the next modal message box to `answer`, which must close it.
void WhenBoxShown(std::function<void(QMessageBox*)> answer) {
  // A zero-time single shot runs on a later pass of whichever event loop is running, including a
  // modal box's own loop.
  QTimer::singleShot(0, [answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No modal box yet: arm another zero-time timer, so the check repeats on every event loop pass
    // until a box appears.
    if (!box) return WhenBoxShown(answer);
    // `answer` must close the box, or the modal loop and the prompt call that opened it never
    // return.
    answer(box);
  });
}

// Clicks the button with `text` of the next message box (rejects it when there is none).
void ClickWhenShown(const QString& text) {
  WhenBoxShown([text](QMessageBox* box) {
    // The first button whose label matches is clicked. If no label matches, the box is rejected,
    // so the prompt call still returns instead of waiting for a click that never comes.
    for (QAbstractButton* button : box->buttons())
      if (button->text() == text) return button->click();
    box->reject();
  });
}

}  // namespace

class PromptTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function, so the language a data row selects does not carry over into
  // later tests.
  void cleanup() { vestrel::UseLanguage(""); }

  void workerQuestionGetsTheScriptedAnswerOnTheGuiThread() {
    QWidget window;
    QtPrompt prompt(&window);
    std::vector<PromptRequest> asked;
    std::vector<bool> onGuiThread;
    // With an answer provider set, each request reaches this function. It records the request,
    // notes whether it runs on the GUI thread, and answers yes only to the text "Продолжить?".
    prompt.SetAnswerProvider([&](const PromptRequest& r) {
      asked.push_back(r);
      onGuiThread.push_back(QThread::currentThread() == qApp->thread());
      return r.text == "Продолжить?";
    });
    // Each starts opposite to its expected result, so a Question call that never assigns fails the
    // checks.
    bool first = false, second = true;
    OnWorker([&] {
      // A Message is handed to the provider as well, as a request whose `question` is false. This
      // is why three requests are counted, not two.
      prompt.Message("Внимание", "Нет ответа", PromptIcon::Warning);
      first = prompt.Question("Внимание", "Продолжить?", PromptIcon::Question);
      second = prompt.Question("Внимание", "Повторить?", PromptIcon::Question);
    });
    QVERIFY(first);
    QVERIFY(!second);
    QCOMPARE(asked.size(), size_t(3));
    QVERIFY(!asked[0].question);
    QCOMPARE(QString::fromStdString(asked[0].text), QString("Нет ответа"));
    QCOMPARE(asked[0].icon, PromptIcon::Warning);
    QVERIFY(asked[1].question);
    QCOMPARE(QString::fromStdString(asked[2].caption), QString("Внимание"));
    QCOMPARE(onGuiThread, (std::vector<bool>{true, true, true}));
  }

  void guiThreadQuestionIsAnsweredDirectly() {
    QtPrompt prompt;
    int calls = 0;
    // `++calls == 1` is true on the first call (1 == 1) and false on the second (2 == 1).
    prompt.SetAnswerProvider([&](const PromptRequest&) { return ++calls == 1; });
    // Asked on the GUI thread itself, with no worker, each question still reaches the provider
    // exactly once.
    QVERIFY(prompt.Question("Внимание", "Первый?", PromptIcon::Question));
    QVERIFY(!prompt.Question("Внимание", "Второй?", PromptIcon::Question));
    QCOMPARE(calls, 2);
  }

  // Each row gives the language to switch to, the label of the button to click, and the answer
  // Question must return.
  void realBoxAnswersFromItsButtons_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Russian yes") << "" << "Да" << true;
    QTest::newRow("Russian no") << "" << "Нет" << false;
    QTest::newRow("English yes") << "EN" << "Yes" << true;
    QTest::newRow("Ukrainian no") << "UK" << "Ні" << false;
  }

  void realBoxAnswersFromItsButtons() {
    QFETCH(QString, language);
    QFETCH(QString, click);
    QFETCH(bool, expected);
    vestrel::UseLanguage(language.toStdString());
    QWidget window;
    QtPrompt prompt(&window);
    // Armed before the worker asks; the timer keeps polling until the worker's question has put a
    // box on the screen.
    ClickWhenShown(click);
    // Starts opposite to the expected answer, so a Question that never assigns is caught.
    bool answer = !expected;
    OnWorker([&] { answer = prompt.Question("Внимание", "Продолжить?", PromptIcon::Question); });
    QCOMPARE(answer, expected);
  }

  void realBoxMessageWaitsForOk() {
    QtPrompt prompt;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString okText;
    // The box's fields are copied inside the callback while the box exists; Message returns only
    // after the Ok click.
    WhenBoxShown([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      icon = box->icon();
      buttons = static_cast<int>(box->buttons().size());
      okText = box->button(QMessageBox::Ok)->text();
      box->button(QMessageBox::Ok)->click();
    });
    // Called on the GUI thread; the zero-time timer armed above fires inside the box's modal loop.
    prompt.Message("Внимание", "Файл конфигурации запорчен!", PromptIcon::Error);
    QCOMPARE(okText, QString("Ок"));  // the program's word, as its "Да" and "Нет"
    QCOMPARE(text, QString("Файл конфигурации запорчен!"));
    QCOMPARE(title, QString("Внимание"));
    // PromptIcon::Error must appear as QMessageBox::Critical, and the count of 1 means Ok is the
    // box's only button.
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
  }

  void aNameFromAFileIsShownAsTextNotAsMarkup() {
    QtPrompt prompt;
    // Tags and a line break in a name read from a file must come out as literal characters.
    const QString text = QString::fromUtf8("Прибор: адрес - 5, тип - <img src=x><b>name</b>\n"
                                           "Файл конфигурации запорчен!");
    // Starts as RichText, so a callback that never ran fails the PlainText check.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    WhenBoxShown([&](QMessageBox* box) {
      format = box->textFormat();
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    prompt.Message("Внимание", text.toStdString(), PromptIcon::Warning);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
  }

  void aBoxOverAStayOnTopToolWindowStaysOverIt() {
    QWidget window;
    window.show();
    QtPrompt prompt(&window);
    QDialog tool(&window, Qt::Tool | Qt::WindowStaysOnTopHint);
    tool.show();
    tool.activateWindow();
    // The tool must be the active window before the message, because the box is expected to take
    // the tool as its parent rather than `window`.
    QVERIFY(QTest::qWaitForWindowActive(&tool));
    QWidget* owner = nullptr;
    bool onTop = false;
    WhenBoxShown([&](QMessageBox* box) {
      owner = box->parentWidget();
      onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
      box->button(QMessageBox::Ok)->click();
    });
    prompt.Message("Внимание", "Такой адрес уже существует", PromptIcon::None);
    QCOMPARE(owner, &tool);
    QVERIFY(onTop);
  }

  void workerProgressReachesTheBarInOrder() {
    QProgressBar bar;
    QtProgress progress(&bar);
    OnWorker([&] {
      // Called on the worker; ProgressReading's colour is the navy checked below.
      vestrel::ProgressReading(progress);
      progress.SetRange(0, 50);
      progress.SetPosition(10);
      for (int i = 0; i < 5; ++i) progress.Step();
    });
    // Waits because the worker's updates reach the bar through the GUI thread. The value 15 is
    // position 10 plus five calls to Step, one each.
    QTRY_COMPARE(bar.value(), 15);
    QCOMPARE(bar.maximum(), 50);
    // The filled part is drawn in the colour: sample it near the left end.
    bar.resize(200, 16);
    // With the text hidden, no percentage label is drawn over the sampled pixel.
    bar.setTextVisible(false);  // as in the main window
    auto filled = [&] { return bar.grab().toImage().pixelColor(20, 8); };
    QCOMPARE(filled(), QColor(0, 0, 128));
    // Called on the GUI thread, so the colour is checked at once, with no waiting.
    vestrel::ProgressWriting(progress);
    QCOMPARE(filled(), QColor(255, 0, 0));
  }
};

int main(int argc, char** argv) {
  // main is written out so the test runs under the program's own Application object; qExec then
  // runs the private slots.
  vestrel::gui::Application app(argc, argv);
  PromptTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "prompt_test.moc"
