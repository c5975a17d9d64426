#pragma once
// Helpers of the window tests: one offscreen application for the whole test program, and
// answering the modal dialog a click opens.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

namespace quill::test {

// The application of the test program (offscreen platform), made on first use.
QApplication& TestApp();

// Runs Answer with the next modal dialog that opens (other than Previous) once it shows.
void WhenModal(std::function<void(QWidget*)> Answer, QWidget* Previous = nullptr);
// Answers the next message box with its default button and keeps its text in Text.
void AnswerMessageBox(QString& Text, QWidget* Previous = nullptr);
// Processes events until Done or about two seconds have passed.
bool WaitFor(const std::function<bool()>& Done);
// Processes events until Done or Seconds have passed (work on a worker thread, a server).
bool WaitLong(const std::function<bool()>& Done, int Seconds = 30);
// Saves a picture of Widget as build-folder screenshots/<Name>.png.
void SaveScreenshot(QWidget& Widget, const std::string& Name);

} // namespace quill::test
