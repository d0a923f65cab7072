#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

// One entry of the game log. `context` is the object the entry is about, or null; it is only valid during the
// sink call (do not store it).
struct LogEntry {
  LogLevel level;
  std::string text;
  const Object* context = nullptr;
};

// The game log. Entries go to standard output as "[info] <text>", "[warning] <text>", "[error] <text>" and
// "[exception] <text>", and to every installed sink. Texts are printed exactly as given, markup included.
class Log {
 public:
  static void Info(std::string_view text, const Object* context = nullptr);
  static void Warning(std::string_view text, const Object* context = nullptr);
  static void Error(std::string_view text, const Object* context = nullptr);
  // An exception entry: `kind` names the failure ("NullReferenceException", ...); printed as "<kind>: <message>".
  static void Exception(std::string_view kind, std::string_view message, const Object* context = nullptr);

  // An entry joined from `parts`, e.g. Info({"Possessed ", name}). Lines up to kJoinedLineBytes are joined in a
  // buffer the log keeps, so a line of names and numbers logged during play costs no allocation.
  static void Info(std::initializer_list<std::string_view> parts, const Object* context = nullptr);
  static void Warning(std::initializer_list<std::string_view> parts, const Object* context = nullptr);
  static void Error(std::initializer_list<std::string_view> parts, const Object* context = nullptr);
  static constexpr size_t kJoinedLineBytes = 1024;

  static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);
  static void Write(LogLevel level, std::initializer_list<std::string_view> parts, const Object* context = nullptr);

  // Standard output is on by default; tests and benchmarks turn it off.
  static void SetEcho(bool echo);
  static bool Echo();

  static const char* LevelName(LogLevel level);
};

// Records every entry written while it lives (nests: each capture sees all entries). Used by tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  // Texts of the entries of one level, in order.
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
