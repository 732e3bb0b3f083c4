#include "framework/core/ipc/json_arguments.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "framework/core/ipc/lone_surrogates.hpp"

namespace fw::ipc {
namespace {

// What the value's parts take in memory, roughly, as the library stores them: every value its 16-byte slot,
// a string or container its own allocation, an object member its tree node and key.
constexpr std::size_t value_cost = sizeof(Json);
constexpr std::size_t string_cost = sizeof(Json::string_t);
constexpr std::size_t container_cost = sizeof(Json::object_t);
constexpr std::size_t member_cost = 48 + sizeof(Json::string_t);

// Builds the value from the reader's events with an explicit stack of open containers: each byte of the text
// is looked at once and each value is placed once, so the work is linear in the text. (The library's
// callback form re-scans the enclosing array whenever a value in it closes, which made a wide array of small
// objects quadratic.) Nesting is counted as containers open; memory as the value grows.
class Builder {
  public:
    Builder(Json& root, std::size_t budget) noexcept : root_(root), budget_(budget) {}

    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return place(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return place(Json(value)) != nullptr;
    }
    bool string(Json::string_t& value) {
        return spend(string_cost + value.size()) && place(Json(std::move(value))) != nullptr;
    }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t /*size*/) { return open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return open(Json::array()); }
    bool key(Json::string_t& key) {
        key_ = std::move(key);
        return spend(member_cost + key_.size());
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/, const Exception& error) {
        error_ = reader_text(error.what());
        return false;
    }

    [[nodiscard]] const std::string& error() const noexcept { return error_; }

  private:
    // The reader's message without its "last read" part, which can quote a token as long as the whole body.
    static std::string reader_text(std::string text) {
        if (const auto cut = text.find("; last read:"); cut != std::string::npos) {
            text.resize(cut);
        }
        return text;
    }

    bool spend(std::size_t bytes) {
        if (bytes > budget_) {
            error_ = too_large_text();
            return false;
        }
        budget_ -= bytes;
        return true;
    }

    Json* place(Json value) {
        if (!spend(value_cost)) {
            return nullptr;
        }
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& members = parent.get_ref<Json::object_t&>();
        return &members.insert_or_assign(std::move(key_), std::move(value)).first->second;
    }

    bool open(Json container) {
        if (open_.size() >= max_argument_depth) {
            error_ = too_deep_text();
            return false;
        }
        if (!spend(container_cost)) {
            return false;
        }
        // A container's address is stable while it is the innermost open one: its parent grows only after
        // it closes.
        Json* placed = place(std::move(container));
        if (placed == nullptr) {
            return false;
        }
        open_.push_back(placed);
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::size_t budget_;
    std::vector<Json*> open_;
    Json::string_t key_;
    std::string error_;
};

}  // namespace

std::string too_deep_text() {
    return fmt::format("the arguments are nested deeper than {} levels", max_argument_depth);
}

std::string too_large_text() {
    return fmt::format("the arguments would take more than {} times their size in memory", argument_memory_factor);
}

std::expected<Json, std::string> read_json_arguments(std::span<char> text) {
    replace_lone_surrogate_escapes(text);
    Json value;
    Builder builder(value, text.size() * argument_memory_factor + argument_memory_allowance);
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder)) {
        return std::unexpected(builder.error().empty() ? std::string("the arguments are not JSON")
                                                       : builder.error());
    }
    return value;
}

}  // namespace fw::ipc
