// Where the core's failure messages go: a message box in the editor, standard error in the CLI.
#pragma once
#include <functional>
#include <string>

using MessageSink = std::function<void(const std::string& text, const std::string& caption)>;

void SetMessageSink(MessageSink sink); // an empty sink restores the default (standard error)
void ShowMessage(const std::string& text, const std::string& caption = "Error");
