/*
 * Sends each log entry to standard output, when echo is on, and to every LogCapture alive at that
 * moment. The level functions all end in the single-text Write; the parts overload first joins its
 * pieces, in a shared static buffer when they fit. Captures register themselves on construction
 * and unregister on destruction.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

bool g_echo = true;
// Where joined lines are put together. Plain data: usable from any static constructor, never torn down.
constinit char g_joined[Log::kJoinedLineBytes] = {};
bool g_joining = false;  // a sink that logs a joined line while one is written gets a buffer of its own
// Built on first use, so a static LogCapture in any file can register whatever the initialization
// order; the list is then also destroyed after that capture.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
  if (g_echo) {
    // A string_view need not end in a null character, so the precision bounds what printf reads.
    std::fprintf(stdout, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  // Each capture takes its own copy of the text, since the view may point into g_joined, which a
  // later joined line overwrites.
  for (LogCapture* capture : Captures()) capture->entries_.push_back(LogEntry{level, std::string(text), context});
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> parts, const Object* context) {
  size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  // Exactly 1024 bytes still fit, as no terminator is stored; 1025, or a call nested in another
  // joined write, takes the allocating path.
  if (length > sizeof(g_joined) || g_joining) {
    std::string text;
    text.reserve(length);
    for (std::string_view part : parts) text += part;
    Write(level, text, context);
    return;
  }
  char* end = g_joined;
  for (std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
  // Resets the flag on every way out, even when Write throws; otherwise later joined lines would
  // all take the allocating path.
  struct Joining {
    Joining() { g_joining = true; }
    ~Joining() { g_joining = false; }
  } joining;
  Write(level, std::string_view(g_joined, length), context);
}

void Log::Info(std::initializer_list<std::string_view> parts, const Object* context) {
  Write(LogLevel::Info, parts, context);
}
void Log::Warning(std::initializer_list<std::string_view> parts, const Object* context) {
  Write(LogLevel::Warning, parts, context);
}
void Log::Error(std::initializer_list<std::string_view> parts, const Object* context) {
  Write(LogLevel::Error, parts, context);
}

void Log::Info(std::string_view text, const Object* context) {
  Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
  Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
  Write(LogLevel::Error, text, context);
}
void Log::Exception(std::string_view kind, std::string_view message, const Object* context) {
  Write(LogLevel::Exception, {kind, ": ", message}, context);
}

void Log::SetEcho(bool echo) {
  g_echo = echo;
}
bool Log::Echo() {
  return g_echo;
}

LogCapture::LogCapture() {
  Captures().push_back(this);
}
LogCapture::~LogCapture() {
  std::erase(Captures(), this);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> texts;
  for (const LogEntry& e : entries_)
    if (e.level == level) texts.push_back(e.text);
  return texts;
}

bool LogCapture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

size_t LogCapture::Count(std::string_view text) const {
  // Compares whole texts, so a mere substring does not count.
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

}  // namespace engine
