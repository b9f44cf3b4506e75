#pragma once
// Binding: one bound operation of a widget (a button's click, a slider's change). A target, a reflected
// method of it and an argument; called through the reflection registry, like delayed calls and messages.
//
// Written in scene files as one string (the full form is documented at the top of Button.h):
//
//     "#gpm.LevelComplete"           no argument
//     "#gpm.toggleRatePanel(1)"      int, float, true/false or a "string" (with \" and \\)
//     "/Canvas/Panel.SetActive(false)"
//     "~/...SetActive(false)"        relative to the widget's own object: ~ itself, ~/Child, ~/.. its parent
//     "#music.setVolume"             on a slider, no parentheses pass the slider's value
//
// Targets are looked up when first needed, then held by handle. A binding that cannot run (bad text, no
// target, no such method, an argument of the wrong kind, a destroyed target) logs one clear error the first
// time and does nothing after, so a broken scene never crashes.
//
//   BindingList      the bindings of one widget event: the file form (reflected strings) and those added in
//                    code, run in order
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Binding {
  public:
    Binding() = default;
    Binding(Handle<Component> target, std::string method, Value arg = {});  // code form: a component
    Binding(Handle<Object> target, std::string method, Value arg = {});     // code form: an object
    static Binding parse(std::string_view text);  // file form; a malformed text gives a binding that
                                                  // reports why at its first run

    // Runs it. `value` is the widget's own value, passed when the binding gives no argument list.
    // False when it could not run; `widget`, `event` and `index` ("onClick[2]") name it in the error line.
    bool run(const Component& widget, const char* event, size_t index, const Value& value = {});

    const std::string& text() const { return text_; }
    const std::string& method() const { return method_; }

  private:
    enum class Target { Component, Object, Id, Path, Relative };

    bool resolve(const Component& widget, std::string& why);
    bool fail(const Component& widget, const char* event, size_t index, const std::string& why);

    std::string text_;   // as written, for messages
    std::string error_;  // set when the text could not be parsed
    Target kind_ = Target::Object;
    std::string target_;  // Id / Path / Relative: the target part of the text
    std::string method_;
    Value arg_;
    bool hasArgs_ = false;  // an argument list was written (even an empty one)
    bool resolved_ = false;
    bool reported_ = false;
    Handle<Component> comp_;
    Handle<Object> obj_;
};

class BindingList {
  public:
    void add(Binding b);  // runtime only: copies of the object do not get it
    void clearAdded();
    size_t addedCount() const { return added_.size(); }

    // Runs `texts` (parsed again only when they change), then the bindings added in code, in order.
    // Returns how many ran. `event` names the field in error lines ("onClick").
    int run(const Component& widget, const char* event, const std::vector<std::string>& texts,
            const Value& value = {});

  private:
    std::vector<std::string> parsedFrom_;
    std::vector<Binding> parsed_;
    std::vector<Binding> added_;
    std::vector<Binding> addedWhileRunning_;  // joins after the run, so a running binding stays in place
    bool running_ = false;
};

}  // namespace sky
