/*
 * Loads an XML UI description with Expat into a tree of Nodes, indexes the named colours, control
 * tags and fonts of its top-level sections into maps, and builds view hierarchies from its
 * templates. parse reads the file and hands the text to parseText, which first discards the
 * previous tree and maps, so a failed parse leaves the description empty. createView finds a
 * template among the root's direct children and builds it recursively, letting the controller
 * supply or replace each view and descending only into child elements named view. Colour lookups
 * fall back to reading the name itself as a hex colour.
 */
#include "vstgui/uidescription/uidescription.h"

#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/icontroller.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <cstring>
#include <filesystem>
#include <expat.h>
#include <fstream>
#include <sstream>

namespace VSTGUI {
namespace {

// Builds the element tree while Expat reads.
struct TreeBuilder
{
    // Deeper nesting than any real layout needs is refused rather than followed, so that a
    // damaged file cannot exhaust the stack of the recursive view building.
    static constexpr std::size_t kMaxDepth = 64;

    // Set before parsing starts so that start can stop the parser it is running inside.
    XML_Parser parser = nullptr;
    bool stopped = false; // Expat may still call a handler or two after being stopped
    std::unique_ptr<UIDescription::Node> root;
    // Elements currently open, innermost last; the Nodes are owned by root or by their parents'
    // children, so these pointers stay valid while the tree grows.
    std::vector<UIDescription::Node*> open;

    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->stopped)
            return;
        // Stopping as not resumable makes XML_Parse report an error, so a description nested
        // deeper than kMaxDepth fails to load as a whole instead of being cut short.
        if (self->open.size() >= kMaxDepth) {
            self->stopped = true;
            XML_StopParser(self->parser, XML_FALSE);
            return;
        }
        auto node = std::make_unique<UIDescription::Node>();
        node->name = name;
        // Expat passes name, value pairs ending in a null entry, and each pair is handed to
        // setAttribute in document order.
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
            node->attributes.setAttribute(a[0], a[1]);
        UIDescription::Node* raw = node.get();
        // The first element becomes root; XML allows only one top-level element, so Expat rejects
        // any second one.
        if (self->open.empty())
            self->root = std::move(node);
        else
            self->open.back()->children.push_back(std::move(node));
        self->open.push_back(raw);
    }
    static void XMLCALL end(void* data, const XML_Char*)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        if (!self->stopped && !self->open.empty())
            self->open.pop_back();
    }
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool parseHexColor(const std::string& text, CColor& color)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    // Each step reads the two hex digits at i+1 and i+2 into channel i/2: "#FF8000" gives 255,
    // 128, 0 and keeps alpha at 255, while a nine-character text also sets alpha.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i + 1]);
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// A colour entry: rgba="#..." or the four 0..255 channels (alpha defaults to 255).
bool parseColorEntry(const UIAttributes& attributes, CColor& color)
{
    if (const std::string* rgba = attributes.getAttributeValue("rgba"))
        return parseHexColor(*rgba, color);
    // Channels left out keep these values, so an entry with only red="255" is opaque red; a value
    // outside 0..255 or not a number rejects the entry, and fractions are cut off by the cast,
    // 127.9 becoming 127.
    double channel[4] = {0, 0, 0, 255};
    const char* names[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        if (attributes.hasAttribute(names[i])
            && (!attributes.getDoubleAttribute(names[i], channel[i]) || channel[i] < 0 || channel[i] > 255))
            return false;
    }
    color = {static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
             static_cast<uint8_t>(channel[2]), static_cast<uint8_t>(channel[3])};
    return true;
}

} // namespace

UIDescription::UIDescription(std::string filePath) : filePath(std::move(filePath)) {}

UIDescription::~UIDescription() noexcept = default;

void UIDescription::clear()
{
    root.reset();
    colors.clear();
    fonts.clear();
    tags.clear();
}

bool UIDescription::parse()
{
    clear();
    // The path is UTF-8 (the module's folder as the system gives it). A narrow file name is read
    // in the ANSI code page on Windows, so a bundle below a folder with other letters would lose
    // its description; a filesystem path made from UTF-8 opens through the wide API there.
    std::ifstream file(std::filesystem::u8path(filePath), std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    return parseText(text.str());
}

bool UIDescription::parseText(const std::string& text)
{
    clear();
    TreeBuilder builder;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    builder.parser = parser;
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, TreeBuilder::start, TreeBuilder::end);
    // XML_Parse takes the length as an int, so larger text is refused rather than truncated;
    // XML_TRUE marks this as the final buffer.
    const bool wellFormed =
        text.size() <= static_cast<std::size_t>(INT32_MAX)
        && XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // On any failure root stays null after clear(), so findTemplate finds nothing and createView
    // returns null.
    if (!wellFormed || !builder.root || builder.root->name != "vstgui-ui-description")
        return false;
    root = std::move(builder.root);
    indexNodes();
    return true;
}

void UIDescription::indexNodes()
{
    // Only entries two levels down are indexed (root, then a colors, fonts or control-tags
    // section); entries without a name are skipped and a later entry with the same name replaces
    // an earlier one.
    for (const auto& section : root->children) {
        for (const auto& entry : section->children) {
            const std::string* name = entry->attributes.getAttributeValue("name");
            if (!name)
                continue;
            if (section->name == "colors" && entry->name == "color") {
                CColor color;
                if (parseColorEntry(entry->attributes, color))
                    colors[*name] = color;
            } else if (section->name == "control-tags" && entry->name == "control-tag") {
                double tag = 0;
                // The tag must be a whole number from 0 to INT32_MAX: "7" is kept, while "7.5" and
                // "-1" are dropped, so getTagForName gives -1 for that name.
                if (entry->attributes.getDoubleAttribute("tag", tag) && tag >= 0 && tag <= INT32_MAX
                    && tag == static_cast<int32_t>(tag))
                    tags[*name] = static_cast<int32_t>(tag);
            } else if (section->name == "fonts" && entry->name == "font") {
                const std::string* family = entry->attributes.getAttributeValue("font-name");
                // A missing or unreadable size keeps 12, since getDoubleAttribute writes only on
                // success; a size of zero or below drops the font entirely.
                double size = 12;
                entry->attributes.getDoubleAttribute("size", size);
                bool bold = false, italic = false;
                entry->attributes.getBooleanAttribute("bold", bold);
                entry->attributes.getBooleanAttribute("italic", italic);
                if (size > 0)
                    fonts[*name] = makeOwned<CFontDesc>(family ? *family : "Sans", size,
                                                        (bold ? kBoldFace : 0) | (italic ? kItalicFace : 0));
            }
        }
    }
}

const UIDescription::Node* UIDescription::findTemplate(UTF8StringPtr name) const
{
    if (!root || !name)
        return nullptr;
    // Only direct children of the root are searched, and the first template with the name wins.
    for (const auto& node : root->children) {
        const std::string* nodeName = node->attributes.getAttributeValue("name");
        if (node->name == "template" && nodeName && *nodeName == name)
            return node.get();
    }
    return nullptr;
}

bool UIDescription::getTemplateSize(UTF8StringPtr templateName, CPoint& size) const
{
    const Node* node = findTemplate(templateName);
    CPoint s;
    if (!node || !node->attributes.getPointAttribute("size", s) || s.x <= 0 || s.y <= 0)
        return false;
    size = s;
    return true;
}

CView* UIDescription::createView(UTF8StringPtr templateName, IController* controller) const
{
    const Node* node = findTemplate(templateName);
    return node ? createViewFromNode(*node, controller, true) : nullptr;
}

CView* UIDescription::createViewFromNode(const Node& node, IController* controller, bool isTemplate) const
{
    // A copy, so the forced origin and default class of a template leave the stored node
    // unchanged.
    UIAttributes attributes = node.attributes;
    if (isTemplate) {
        // A template is a container at 0, 0 unless it names another class.
        attributes.setAttribute("origin", "0, 0");
        if (!attributes.hasAttribute("class"))
            attributes.setAttribute("class", "CViewContainer");
    }
    CView* view = nullptr;
    // A custom view from the controller gets the same attributes applied as a factory view; if the
    // controller returns null, the class attribute decides instead.
    if (controller && attributes.hasAttribute("custom-view-name")) {
        view = controller->createView(attributes, this);
        if (view)
            UIViewFactory::applyAttributes(view, attributes, this);
    }
    if (!view)
        view = UIViewFactory::createView(attributes, this);
    // verifyView may return a different view or null, and null drops the whole subtree.
    if (view && controller)
        view = controller->verifyView(view, attributes, this);
    if (!view)
        return nullptr;
    if (auto* container = dynamic_cast<CViewContainer*>(view)) {
        for (const auto& child : node.children) {
            if (child->name != "view")
                continue;
            if (CView* childView = createViewFromNode(*child, controller, false)) {
                // A child the container did not take is forgotten here so its reference is not
                // leaked.
                if (!container->addView(childView))
                    childView->forget();
            }
        }
    }
    return view;
}

bool UIDescription::getColor(UTF8StringPtr name, CColor& color) const
{
    if (!name)
        return false;
    auto it = colors.find(name);
    if (it != colors.end()) {
        color = it->second;
        return true;
    }
    // Names not found in the colors section are tried as literal "#RRGGBB" or "#RRGGBBAA" text.
    return parseHexColor(name, color);
}

CFontRef UIDescription::getFont(UTF8StringPtr name) const
{
    if (!name)
        return nullptr;
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

int32_t UIDescription::getTagForName(UTF8StringPtr name) const
{
    if (!name)
        return -1;
    auto it = tags.find(name);
    // -1 means no tag, which bindControls treats as unbound.
    return it == tags.end() ? -1 : it->second;
}

} // namespace VSTGUI
