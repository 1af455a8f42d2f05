/*
 * Collects facts about the machine from sysconf, the thread library and the environment.
 * ReadDeviceFacts passes the locale it finds to LanguageFromLocale; memory or language that cannot
 * be found keeps its DeviceFacts default.
 */
#include "platform/device.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

namespace engine {

std::string LanguageFromLocale(const std::string& locale) {
  // Only the leading letters count, in lower case: "de_DE.UTF-8" and "de:en" both give "de".
  std::string code;
  for (char ch : locale) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  static const struct {
    const char* code;
    const char* name;
  } kLanguages[] = {
      {"en", "English"},  {"de", "German"},    {"it", "Italian"},   {"fr", "French"},
      {"es", "Spanish"},  {"pt", "Portuguese"}, {"nl", "Dutch"},     {"ru", "Russian"},
      {"pl", "Polish"},   {"tr", "Turkish"},   {"ja", "Japanese"},  {"zh", "Chinese"},
      {"ko", "Korean"},   {"ro", "Romanian"},  {"sv", "Swedish"},   {"cs", "Czech"},
      {"hu", "Hungarian"}, {"el", "Greek"},    {"da", "Danish"},    {"fi", "Finnish"},
      {"nb", "Norwegian"}, {"no", "Norwegian"}, {"ar", "Arabic"},   {"uk", "Ukrainian"},
  };
  // "C" and "POSIX" name no language, so they are matched apart from the table.
  if (code == "c" || code == "posix") return "English";
  for (const auto& l : kLanguages)
    if (code == l.code) return l.name;
  return "Unknown";
}

DeviceFacts ReadDeviceFacts() {
  DeviceFacts f;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for an unknown value. For example, 4194304 pages of 4096 bytes make 16384 MB.
  if (pages > 0 && page_size > 0)
    f.system_memory_mb = static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
  // hardware_concurrency may return 0 when it cannot tell.
  f.processor_count = std::max(1u, std::thread::hardware_concurrency());
  // The first locale variable that is set wins, as gettext reads them. LANGUAGE may hold
  // a list ("de:en"); its first entry counts.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      // The search ends here even if the result is "Unknown".
      f.system_language = LanguageFromLocale(v);
      break;
    }
  }
  return f;
}

}  // namespace engine
