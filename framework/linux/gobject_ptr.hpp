#pragma once
// RAII owners for GLib-family objects. GObjectPtr holds one strong reference, taken one of three ways:
//   adopt():    a reference the caller already owns, a *_new() result
//               (GObjectPtr<GFile>::adopt(g_file_new_for_path(path)));
//   ref_sink(): a floating object, any new widget but a toplevel, whose float is sunk
//               (GObjectPtr<GtkWidget>::ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
//   ref():      a borrowed pointer, one more reference: a toplevel GTK itself owns
//               (GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_application_window_new(application)))).
// Adopting a floating or borrowed pointer would drop a reference that is not ours; ref() on a *_new()
// result would leak one.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace fw::gtk {

template <class T>
class GObjectPtr {
  public:
    GObjectPtr() noexcept = default;
    [[nodiscard]] static GObjectPtr adopt(T* object) noexcept { return GObjectPtr(object); }
    [[nodiscard]] static GObjectPtr ref(T* object) noexcept {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return GObjectPtr(object);
    }
    // For floating references (widgets, some WebKit objects): sinks the float or adds a reference.
    [[nodiscard]] static GObjectPtr ref_sink(T* object) noexcept {
        if (object != nullptr) {
            g_object_ref_sink(object);
        }
        return GObjectPtr(object);
    }

    GObjectPtr(const GObjectPtr& other) noexcept : GObjectPtr(ref(other.object_)) {}
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() {
        if (object_ != nullptr) {
            g_object_unref(object_);
        }
    }

    [[nodiscard]] T* get() const noexcept { return object_; }
    [[nodiscard]] explicit operator bool() const noexcept { return object_ != nullptr; }

  private:
    explicit GObjectPtr(T* object) noexcept : object_(object) {}
    T* object_ = nullptr;
};

struct GErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
    void operator()(GVariant* value) const noexcept { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GFree {
    void operator()(void* memory) const noexcept { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

// Out-parameter helper: `call(&error.out())` style APIs write a GError* we then own.
class GErrorSlot {
  public:
    [[nodiscard]] GError** out() noexcept { return &raw_; }
    [[nodiscard]] GErrorPtr take() noexcept { return GErrorPtr(std::exchange(raw_, nullptr)); }
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    ~GErrorSlot() {
        if (raw_ != nullptr) {
            g_error_free(raw_);
        }
    }

  private:
    GError* raw_ = nullptr;
};

}  // namespace fw::gtk
