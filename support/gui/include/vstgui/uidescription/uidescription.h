// A user-interface description file (VSTGUI's XML format, read with Expat) and the views made
// from its templates. The parts read:
//
//   <vstgui-ui-description version="1">
//     <colors>       <color name="..." rgba="#RRGGBBAA"/> (or red/green/blue/alpha, 0..255)
//     <fonts>        <font name="..." font-name="Sans" size="12" bold="true" italic="false"/>
//     <control-tags> <control-tag name="..." tag="0"/>
//     <template name="..." size="w, h" class="CViewContainer" ...>  views  </template>
//
// A view element is <view class="..." origin="x, y" size="w, h" .../>, with "control-tag" (a
// name from the control-tags list) for controls and "custom-view-name" for views that the
// controller supplies. The classes and their attributes are listed in uiviewfactory.h.
#pragma once

#include "../lib/cpoint.h"
#include "../lib/vstguibase.h"
#include "iuidescription.h"
#include "uiattributes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class CView;
class IController;

class UIDescription : public CBaseObject, public IUIDescription
{
public:
    // One element of the file with its attributes and child elements.
    struct Node
    {
        std::string name;
        UIAttributes attributes;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit UIDescription(std::string filePath);
    ~UIDescription() noexcept override;

    // Reads the file. False, leaving the description empty, when it is missing, unreadable, not
    // well-formed XML or not a vstgui-ui-description.
    bool parse();
    // Reads a description from memory, as parse() does from the file.
    bool parseText(const std::string& text);
    const std::string& getFilePath() const { return filePath; }

    // The template's "size"; false when there is no such template or it has no valid size.
    bool getTemplateSize(UTF8StringPtr templateName, CPoint& size) const;
    // A new view tree (one reference for the caller) for the template, or nullptr when there is
    // no such template. Elements of unknown classes are left out with their children.
    CView* createView(UTF8StringPtr templateName, IController* controller) const;

    bool getColor(UTF8StringPtr name, CColor& color) const override;
    CFontRef getFont(UTF8StringPtr name) const override;
    int32_t getTagForName(UTF8StringPtr name) const override;

private:
    const Node* findTemplate(UTF8StringPtr name) const;
    CView* createViewFromNode(const Node& node, IController* controller, bool isTemplate) const;
    void indexNodes();
    void clear();

    std::string filePath;
    std::unique_ptr<Node> root;
    std::map<std::string, CColor> colors;
    std::map<std::string, SharedPointer<CFontDesc>> fonts;
    std::map<std::string, int32_t> tags;
};

} // namespace VSTGUI
