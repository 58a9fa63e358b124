// The X display driver's keyboard: the keymap and modifier state from the server through
// XKB, the Windows virtual key of each key by a table of keysyms, and the text each key
// types (the layout's, dead keys through the locale's compose table).
// The XKB protocol header names a field "explicit", a word C++ keeps for itself.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <clocale>
#include <cstdlib>

#include "platform/display_x11_internal.h"
#include "platform/input_events.h"
#include "platform/win_messages.h"

namespace {

// Turns X key codes into Windows virtual keys and typed text for the window model.
// open_x11_keyboard sets up XKB, then open loads the keymap and its state, asks for change events
// and prepares dead keys; no key may be handled before that succeeds. From then on the server's
// XKB events keep keymap_ and state_ current, while handle_key only reads them. A key press goes
// from key code to keysym, then to a virtual key through this table and to text through the
// compose state.
struct keysym_key {
    uint32_t keysym;
    int virtual_key;
};

// Keysyms that are not letters or digits, and their virtual keys.
const keysym_key keysym_keys[] = {
    {0xff08, 0x08}, /* BackSpace */ {0xff09, 0x09}, /* Tab */         {0xfe20, 0x09}, /* ISO_Left_Tab */
    {0xff0d, 0x0D}, /* Return */    {0xff8d, 0x0D}, /* KP_Enter */    {0xff1b, 0x1B}, /* Escape */
    {0xffff, 0x2E}, /* Delete */    {0xff63, 0x2D}, /* Insert */      {0xff50, 0x24}, /* Home */
    {0xff51, 0x25}, /* Left */      {0xff52, 0x26}, /* Up */          {0xff53, 0x27}, /* Right */
    {0xff54, 0x28}, /* Down */      {0xff55, 0x21}, /* Prior */       {0xff56, 0x22}, /* Next */
    {0xff57, 0x23}, /* End */       {0xff13, 0x13}, /* Pause */       {0xff61, 0x2C}, /* Print */
    {0xff67, 0x5D}, /* Menu */      {0xff7f, 0x90}, /* Num_Lock */    {0xff14, 0x91}, /* Scroll_Lock */
    {0xffe5, 0x14}, /* Caps_Lock */ {0xffe1, 0x10}, /* Shift_L */     {0xffe2, 0x10}, /* Shift_R */
    {0xffe3, 0x11}, /* Control_L */ {0xffe4, 0x11}, /* Control_R */   {0xffe9, 0x12}, /* Alt_L */
    {0xffea, 0x12}, /* Alt_R */     {0xffe7, 0x12}, /* Meta_L */      {0xffe8, 0x12}, /* Meta_R */
    {0xffeb, 0x5B}, /* Super_L */   {0xffec, 0x5C}, /* Super_R */     {0x0020, 0x20}, /* space */
    {0xffaa, 0x6A}, /* KP_Multiply */ {0xffab, 0x6B}, /* KP_Add */    {0xffac, 0x6C}, /* KP_Separator */
    {0xffad, 0x6D}, /* KP_Subtract */ {0xffae, 0x6E}, /* KP_Decimal */ {0xffaf, 0x6F}, /* KP_Divide */
    {0xff95, 0x24}, /* KP_Home */   {0xff96, 0x25}, /* KP_Left */     {0xff97, 0x26}, /* KP_Up */
    {0xff98, 0x27}, /* KP_Right */  {0xff99, 0x28}, /* KP_Down */     {0xff9a, 0x21}, /* KP_Prior */
    {0xff9b, 0x22}, /* KP_Next */   {0xff9c, 0x23}, /* KP_End */      {0xff9d, 0x0C}, /* KP_Begin */
    {0xff9e, 0x2D}, /* KP_Insert */ {0xff9f, 0x2E}, /* KP_Delete */   {0x003b, 0xBA}, /* semicolon */
    {0x003d, 0xBB}, /* equal */     {0x002c, 0xBC}, /* comma */       {0x002d, 0xBD}, /* minus */
    {0x002e, 0xBE}, /* period */    {0x002f, 0xBF}, /* slash */       {0x0060, 0xC0}, /* grave */
    {0x005b, 0xDB}, /* bracketleft */ {0x005c, 0xDC}, /* backslash */ {0x005d, 0xDD}, /* bracketright */
    {0x0027, 0xDE}, /* apostrophe */
};

// The locale the person types in, for the compose table: the C library's, else the
// environment's.
const char* typing_locale() {
    // A null locale only queries. A program that has not set its locale reports "C", which says
    // nothing about the person, so the environment is asked next.
    const char* locale = setlocale(LC_CTYPE, nullptr);
    if (locale && *locale && CString(locale) != "C" && CString(locale) != "POSIX") return locale;
    // The C library's own order of precedence; an empty variable counts as unset. The pointer
    // belongs to the environment, so it is for immediate use.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = getenv(name); value && *value) return value;
    return "C";
}

class xkb_keyboard : public x11_keyboard {
public:
    // The context may come back null; open checks it.
    xkb_keyboard(xcb_connection_t* connection, uint8_t first_event)
        : connection_(connection), first_event_(first_event), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

    ~xkb_keyboard() override {
        // open can fail at several points, so each pointer may still be null.
        if (compose_) xkb_compose_state_unref(compose_);
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        if (context_) xkb_context_unref(context_);
    }

    bool open(CString* error) {
        device_ = xkb_x11_get_core_keyboard_device_id(connection_);
        // The order matters: load_keymap needs both the context and the device id.
        if (!context_ || device_ < 0 || !load_keymap()) {
            *error = "The X server's keyboard map cannot be read.";
            return false;
        }
        select_events();
        // Without this flag a held key arrives as release and press pairs; with it, as repeated
        // presses and one release at the end.
        xcb_xkb_per_client_flags(connection_, xcb_xkb_device_spec_t(device_),
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
        // A locale without a compose table is not an error: compose_ stays null and keys type what
        // the layout gives. The compose state holds its own reference, so the table can be
        // released here.
        if (xkb_compose_table* table =
                xkb_compose_table_new_from_locale(context_, typing_locale(), XKB_COMPOSE_COMPILE_NO_FLAGS)) {
            compose_ = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
            xkb_compose_table_unref(table);
        }
        return true;
    }

    uint8_t first_event() const override { return first_event_; }

    void handle_xkb_event(const xcb_generic_event_t* event) override {
        // The XKB event's own kind is its second byte.
        uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
        switch (kind) {
            case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
                auto* e = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
                // Other keyboards, and changes that leave the key codes alone, need no new keymap.
                if (e->deviceID == device_ && (e->changed & XCB_XKB_NKN_DETAIL_KEYCODES)) load_keymap();
                break;
            }
            // If the reload fails, the previous keymap and state stay in use.
            case XCB_XKB_MAP_NOTIFY: load_keymap(); break;
            case XCB_XKB_STATE_NOTIFY: {
                auto* e = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
                // The server's masks replace the whole state, so presses are not counted here as
                // well; doing both would make modifiers drift.
                xkb_state_update_mask(state_, e->baseMods, e->latchedMods, e->lockedMods, xkb_layout_index_t(e->baseGroup),
                                      xkb_layout_index_t(e->latchedGroup), e->lockedGroup);
                break;
            }
            default: break;
        }
    }

    void handle_key(uint8_t keycode, bool down) override {
        xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
        int virtual_key = virtual_key_of_keysym(keysym);
        // Shift+1 on a US layout gives '!', which has no virtual key; the unshifted symbol '1'
        // then gives 0x31.
        if (!virtual_key) virtual_key = virtual_key_of_keysym(plain_keysym(keycode));
        // A release types nothing and must not reach the compose state, or each key would be fed
        // twice.
        if (!down) {
            if (virtual_key) input_key(virtual_key, false);
            return;
        }
        // Worked out even for keys with a virtual key, as it also advances the compose sequence:
        // after a dead acute, E sends its virtual key with the text "é".
        CString text = typed_text(keycode, keysym);
        if (virtual_key == VK_DELETE) text.Empty();  // the layout's DEL character types nothing here
        // Without a virtual key, as for a Cyrillic letter, only the text is sent. A dead key that
        // starts a sequence has neither, so nothing is sent.
        if (virtual_key)
            input_key(virtual_key, true, text.c_str());
        else if (!text.IsEmpty())
            input_text(text.c_str());
    }

private:
    // Builds the new keymap and state before letting go of the old, so a failure leaves a working
    // pair. The state is read from the device, so modifiers held during the reload are kept.
    bool load_keymap() {
        xkb_keymap* keymap =
            xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap) return false;
        xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, device_);
        if (!state) {
            xkb_keymap_unref(keymap);
            return false;
        }
        // Both are swapped together because a state belongs to the keymap it was made from.
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        keymap_ = keymap;
        state_ = state;
        return true;
    }

    void select_events() {
        uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                             XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                             XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        // These are the six values handle_xkb_event passes on; leaving out the locked group, for
        // one, would let a layout switch go unnoticed.
        uint16_t state_parts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                               XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                               XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
        xcb_xkb_select_events_details_t details{};
        // The first field of each pair says which bits to change and the second gives their
        // values, so equal masks switch all of them on.
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.affectState = state_parts;
        details.stateDetails = state_parts;
        // Map changes take their parts as arguments of the call, while the other two kinds read
        // theirs from details.
        xcb_xkb_select_events_aux(connection_, xcb_xkb_device_spec_t(device_), events, 0, 0, map_parts, map_parts,
                                  &details);
    }

    // The key's symbol without modifiers (what it is called on the keyboard).
    xkb_keysym_t plain_keysym(uint8_t keycode) {
        const xkb_keysym_t* syms = nullptr;
        xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
        // Level 0 is the unshifted one, in the layout now active for this key. A key without
        // symbols gives 0, which maps to no virtual key.
        if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) < 1) return 0;
        return syms[0];
    }

    CString typed_text(uint8_t keycode, xkb_keysym_t keysym) {
        char buffer[64] = "";
        // Modifier keys are ignored by the compose state, so pressing Shift between a dead key and
        // its letter does not break the sequence.
        if (compose_ && xkb_compose_state_feed(compose_, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(compose_)) {
                case XKB_COMPOSE_COMPOSING: return "";
                case XKB_COMPOSE_COMPOSED:
                    // Read before the reset, which clears the result; the reset lets the next key
                    // start a new sequence.
                    xkb_compose_state_get_utf8(compose_, buffer, sizeof buffer);
                    xkb_compose_state_reset(compose_);
                    return buffer;
                // A key that does not continue the sequence ends it and types nothing itself.
                case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose_); return "";
                case XKB_COMPOSE_NOTHING: break;
            }
        }
        // Uses the current modifiers, so Shift+A gives "A" and Ctrl+A the control character 0x01.
        // A key without text leaves the buffer empty.
        xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
        return buffer;
    }

    // Borrowed: the destructor does not close it, so it must outlive this object.
    xcb_connection_t* connection_;
    uint8_t first_event_;
    xkb_context* context_;
    int32_t device_ = -1;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
};

}  // namespace

// Tries the ranges first and then searches the table; 0 means no virtual key. Both cases of a
// letter share the capital's code, so 'a' (0x61) gives 0x41.
int virtual_key_of_keysym(uint32_t keysym) {
    if (keysym >= 'a' && keysym <= 'z') return int(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return int(keysym);
    // F5 is 0xffc2, four after F1, so it gives 0x70 + 4 = 0x74.
    if (keysym >= 0xffbe && keysym <= 0xffd5) return int(0x70 + keysym - 0xffbe);  // F1 to F24
    // Keypad 7 is 0xffb7 and gives 0x67, distinct from the 0x37 of the main row.
    if (keysym >= 0xffb0 && keysym <= 0xffb9) return int(0x60 + keysym - 0xffb0);  // the keypad's digits
    for (const keysym_key& entry : keysym_keys)
        if (entry.keysym == keysym) return entry.virtual_key;
    return 0;
}

std::unique_ptr<x11_keyboard> open_x11_keyboard(xcb_connection_t* connection, CString* error) {
    uint8_t first_event = 0;
    // Must come before the keyboard is opened: reading the device and its keymap relies on the
    // extension being set up on this connection.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr)) {
        *error = "The X server has no keyboard extension (XKB).";
        return nullptr;
    }
    auto keyboard = std::make_unique<xkb_keyboard>(connection, first_event);
    // open has already written the reason, and the destructor releases whatever it had acquired.
    if (!keyboard->open(error)) return nullptr;
    return keyboard;
}
