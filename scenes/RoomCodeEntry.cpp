/*
 * Fills symbols_ either one character at a time, checked here against the code's alphabet and
 * length, or in one go from pasted text, where RoomCode::Normalize judges each candidate. Both
 * ways touch symbols_ only once the input is accepted, so a refused one leaves the earlier entry
 * standing.
 */
#include "scenes/RoomCodeEntry.h"

#include <cctype>
#include <optional>
#include <vector>

#include "online/RoomCode.h"

bool RoomCodeEntry::Add(char symbol) {
  if (symbols_.size() >= static_cast<size_t>(RoomCode::kLength)) return false;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol)));
  if (upper == '\0' || RoomCode::kAlphabet.find(upper) == std::string_view::npos) return false;
  symbols_.push_back(upper);
  return true;
}

void RoomCodeEntry::Backspace() {
  if (!symbols_.empty()) symbols_.pop_back();
}

bool RoomCodeEntry::complete() const {
  return symbols_.size() == static_cast<size_t>(RoomCode::kLength);
}

bool RoomCodeEntry::Paste(std::string_view text) {
  std::optional<std::string> found = RoomCode::Normalize(text);
  if (!found) {
    // Words: runs of letters, digits and dashes. A code is one of them, or two side by side
    // (its two halves with a space between).
    std::vector<std::string_view> words;
    size_t start = std::string_view::npos;
    // Runs one step past the end, which counts as outside a word, so a word that ends the text is
    // stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
      const bool inWord =
          i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-');
      if (inWord && start == std::string_view::npos) start = i;
      if (!inWord && start != std::string_view::npos) {
        words.push_back(text.substr(start, i - start));
        start = std::string_view::npos;
      }
    }
    for (size_t i = 0; i < words.size(); ++i) {
      // "join K7QM 2XRP" gives the tries join, joinK7QM, K7QM, K7QM2XRP and 2XRP, in that order.
      std::vector<std::optional<std::string>> tries{RoomCode::Normalize(words[i])};
      if (i + 1 < words.size())
        tries.push_back(RoomCode::Normalize(std::string(words[i]) + std::string(words[i + 1])));
      for (auto& code : tries) {
        if (!code) continue;
        // The same code found twice passes.
        if (found && *found != *code) return false;  // two codes: which one is meant?
        found = std::move(code);
      }
    }
  }
  if (!found) return false;
  symbols_ = *found;
  return true;
}
