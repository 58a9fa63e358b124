// The X display driver's side of the clipboard: the CLIPBOARD selection as UTF-8 text.
// While we hold it, our unmapped selection window answers other programs' requests
// (TARGETS, UTF8_STRING and the older text forms); otherwise its owner is asked and the
// answer waited for, with a deadline.
#include <glib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/display_x11_internal.h"

namespace {

// Carries text to and from the CLIPBOARD selection, with each wait for the server bounded by this
// deadline. Setting text gets a server time, claims the selection and checks the claim; getting
// text returns our own copy while we own the selection, else asks the owner to write a property
// and reads it. Both wait through wait_for, which answers selection requests on the spot and
// passes unrelated events to the keeper. owned_ and text_ tie the sides together: requests are
// served from text_ only while owned_ is true. The window must have property-change events
// selected, or server_time gets no notice.
const int answer_deadline_ms = 1500;

// Latin-1 to UTF-8 and back (the STRING form of the selection).
CString latin1_to_utf8(const char* bytes, int length) {
    // A failed conversion returns null, which becomes an empty text; g_free accepts null.
    gchar* converted = g_convert(bytes, length, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
    CString text(converted ? converted : "");
    g_free(converted);
    return text;
}

std::vector<char> utf8_to_latin1(const CString& text) {
    std::vector<char> bytes;
    const char* end = text.c_str() + text.GetLength();
    // Steps by whole characters, which needs valid UTF-8; set_text checks that before it stores a
    // text.
    for (const char* at = text.c_str(); at < end; at = g_utf8_next_char(at)) {
        gunichar c = g_utf8_get_char(at);
        // Latin-1 codes equal the first 256 Unicode code points: U+00E9 becomes the byte E9, while
        // U+20AC does not fit and becomes '?'.
        bytes.push_back(c < 0x100 ? char(c) : '?');
    }
    return bytes;
}

}  // namespace

x11_clipboard::x11_clipboard(xcb_connection_t* connection, xcb_window_t window, const x11_atoms& atoms)
    : connection_(connection), window_(window), atoms_(atoms) {}

bool x11_clipboard::set_text(const CString& text, const keeper& keep_event) {
    // Refused before anything is claimed, so text_ holds only valid UTF-8.
    if (!g_utf8_validate(text.c_str(), text.GetLength(), nullptr)) return false;
    // Taken at the server's time now: a time of our last input may be older than another
    // program's claim made since, and the server would refuse ours.
    xcb_timestamp_t now = server_time(keep_event);
    if (!now) return false;
    // Replaced even if the claim below fails; owned_ is then false, so the text is not handed out.
    text_ = text;
    xcb_set_selection_owner(connection_, window_, atoms_.clipboard, now);
    // The server gives no error when it ignores a claim for its time, so the owner is asked back
    // to learn the result.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atoms_.clipboard), nullptr);
    owned_ = owner && owner->owner == window_;
    free(owner);
    return owned_;
}

bool x11_clipboard::get_text(CString* text, const keeper& keep_event) {
    // Another program may have taken the selection before its notice reached us.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atoms_.clipboard), nullptr);
    // This can only turn ownership off. A missing reply counts as lost too.
    owned_ = owned_ && owner && owner->owner == window_;
    free(owner);
    if (owned_) {
        *text = text_;
        return true;
    }
    // STRING is tried only when the owner refuses UTF8_STRING; a timeout or unusable data ends the
    // search. Each pass waits twice with a fresh deadline, so two slow passes can take close to 4
    // x 1500 ms = 6 seconds.
    for (xcb_atom_t form : {atoms_.utf8_string, xcb_atom_t(XCB_ATOM_STRING)}) {
        // The answer lands in a property emptied first; the request carries the server's
        // time, so an answer to an earlier request is not taken for its answer.
        xcb_delete_property(connection_, window_, atoms_.clipboard_property);
        xcb_timestamp_t now = server_time(keep_event);
        if (!now) return false;
        xcb_convert_selection(connection_, window_, atoms_.clipboard, form, atoms_.clipboard_property, now);
        // wait_for only reads, so a request still in the output buffer would get no answer.
        xcb_flush(connection_);
        xcb_generic_event_t* answer = wait_for(
            [&](const xcb_generic_event_t* event) {
                // The top bit marks an event sent by another client, as selection answers usually
                // are; masking it turns 0x9F into 0x1F, the plain event code.
                if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
                auto* notice = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                // The target check keeps a late UTF8_STRING answer from passing for the STRING
                // one. The second time allowed is for owners that do not echo ours.
                return notice->requestor == window_ && notice->selection == atoms_.clipboard &&
                       notice->target == form && (notice->time == now || notice->time == XCB_CURRENT_TIME);
            },
            keep_event);
        if (!answer) return false;
        // An answer without a property is the owner's refusal of this form.
        bool refused = reinterpret_cast<xcb_selection_notify_event_t*>(answer)->property == XCB_NONE;
        free(answer);
        if (refused) continue;
        // The 1 deletes the property once it is read to its end. The length counts 4-byte units,
        // so up to 0x1000000 x 4 bytes = 64 MiB are read.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 1, window_, atoms_.clipboard_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             0x1000000),
            nullptr);
        if (!reply) return false;
        const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        int length = xcb_get_property_value_length(reply);
        // An INCR reply only announces that the data would follow in pieces, so it is not text.
        bool usable = reply->format == 8 && reply->type != atoms_.incr;
        if (usable) {
            if (form == XCB_ATOM_STRING)
                *text = latin1_to_utf8(bytes, length);
            else
                *text = CString(bytes, length);
            // The owner's bytes may be malformed. *text is already overwritten by then, so callers
            // must not use it when the result is false.
            usable = g_utf8_validate(text->c_str(), text->GetLength(), nullptr);
        }
        free(reply);
        return usable;
    }
    return false;
}

xcb_timestamp_t x11_clipboard::server_time(const keeper& keep_event) {
    // Appending nothing to a property of our own changes nothing but its time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.time_property, atoms_.utf8_string, 8, 0,
                        nullptr);
    xcb_flush(connection_);
    xcb_generic_event_t* notice = wait_for(
        [&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
            auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Changes to clipboard_property raise notices on the same window, so the atom must
            // match as well.
            return change->window == window_ && change->atom == atoms_.time_property;
        },
        keep_event);
    // 0 is also the protocol's "current time", so callers must treat it as failure and not send it
    // on.
    if (!notice) return 0;
    xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(notice)->time;
    free(notice);
    return time;
}

xcb_generic_event_t* x11_clipboard::wait_for(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                                             const keeper& keep_event) {
    // Fixed once, so a stream of other events does not push the deadline back.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_deadline_ms);
    for (;;) {
        // Queued events are taken before the clock is checked, so an answer already here counts
        // even when the time is up.
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_)) return nullptr;
            pollfd polled{xcb_get_file_descriptor(connection_), POLLIN, 0};
            // The result is not needed: after data, a timeout or a signal, the loop looks again at
            // the queue and the time left.
            poll(&polled, 1, int(left.count()));
            continue;
        }
        // Ownership of the event splits here: a wanted one goes to the caller to free, a selection
        // event is freed here, and the rest belong to the keeper.
        if (wanted(event)) return event;
        if (handle_event(event))
            free(event);
        else
            keep_event(event);
    }
}

bool x11_clipboard::handle_event(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
        case XCB_SELECTION_REQUEST:
            // Requests for other selections are taken too, and answer_request refuses them. The
            // event itself stays the caller's to free.
            answer_request(reinterpret_cast<const xcb_selection_request_event_t*>(event));
            return true;
        case XCB_SELECTION_CLEAR: {
            auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (clear->selection != atoms_.clipboard) return false;
            owned_ = false;
            text_.Empty();
            return true;
        }
        default: return false;
    }
}

void x11_clipboard::answer_request(const xcb_selection_request_event_t* request) {
    // Older clients may name no property; by convention the target's name then serves as the
    // property.
    xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
    bool answered = owned_ && request->selection == atoms_.clipboard;
    // Texts longer than one request would need the incremental form, which we do not offer.
    uint32_t longest = xcb_get_maximum_request_length(connection_) * 4 - 64;
    if (answered && request->target == atoms_.targets) {
        xcb_atom_t targets[] = {atoms_.targets, atoms_.utf8_string, atoms_.text_plain_utf8, atoms_.text,
                                XCB_ATOM_STRING};
        // With format 32 the length counts atoms, not bytes.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                            sizeof targets / sizeof targets[0], targets);
    } else if (answered && uint32_t(text_.GetLength()) < longest &&
               (request->target == atoms_.utf8_string || request->target == atoms_.text_plain_utf8 ||
                request->target == atoms_.text)) {
        // TEXT lets the owner choose the encoding, so the reply must name the type really sent.
        xcb_atom_t type = request->target == atoms_.text ? atoms_.utf8_string : request->target;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
                            uint32_t(text_.GetLength()), text_.c_str());
    } else if (answered && uint32_t(text_.GetLength()) < longest && request->target == XCB_ATOM_STRING) {
        // The length check on the UTF-8 form covers this one, as each character shrinks to a
        // single byte.
        std::vector<char> latin1 = utf8_to_latin1(text_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_STRING, 8,
                            uint32_t(latin1.size()), latin1.data());
    } else {
        answered = false;
    }
    // Sent after the property is written, so the requestor finds the data there, and sent for
    // refusals too, so it need not wait for its timeout.
    xcb_selection_notify_event_t notice{};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = request->time;
    notice.requestor = request->requestor;
    notice.selection = request->selection;
    notice.target = request->target;
    notice.property = answered ? property : xcb_atom_t(XCB_NONE);
    xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notice));
    xcb_flush(connection_);
}
