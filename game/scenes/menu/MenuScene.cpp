/*
 * Builds the main menu from game objects in code and registers it as a scene, together with the
 * battle. BuildMenuScene defines and applies the settings, adds the services and shared UI layers,
 * then has BuildMenuCanvas create one MainMenu and pass it by reference to the page builders,
 * which store their widgets in its fields and route clicks back to its methods. The stage pop-up,
 * its tiles and its page dots are templates: build functions that run when something instantiates
 * them. Click handlers capture components by reference, so those components must live as long as
 * the buttons that call them.
 */
#include "game/scenes/menu/MenuScene.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/UiBuild.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuSoundButton.h"
#include "game/menu/PageNavi.h"
#include "game/menu/PageView.h"
#include "game/menu/Popup.h"
#include "game/menu/PopupOpenerDaemon.h"
#include "game/menu/StageSelectItem.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/menu/options/OptionsDialog.h"
#include "game/progression/GameSettings.h"
#include "game/scenes/BattleScene.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/MenuGameSound.h"
#include "game/ui/DialogTemplates.h"

namespace Quellfort::Scenes {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

constexpr Vector2 Centre{0.5f, 0.5f};
constexpr Color kBackgroundColor{0.06f, 0.09f, 0.15f, 1.0f};
constexpr Color kSeaBandColor{0.09f, 0.20f, 0.32f, 1.0f};
constexpr Color kCategoryColor{0.18f, 0.45f, 0.72f, 1.0f};
constexpr Color kAdvancedColor{0.62f, 0.30f, 0.18f, 1.0f};
constexpr Color kSecondaryColor{0.20f, 0.27f, 0.36f, 1.0f};
constexpr Color kPanelColor{0.10f, 0.13f, 0.19f, 1.0f};
// Black at 55% opacity, so the menu stays visible but dimmed behind an open pop-up.
constexpr Color kPopupCoverColor{0, 0, 0, 0.55f};
constexpr Color kOpenItemColor{0.20f, 0.44f, 0.70f, 1.0f};
constexpr Color kPassedItemColor{0.16f, 0.50f, 0.34f, 1.0f};
constexpr Color kLockedItemColor{0.22f, 0.24f, 0.28f, 1.0f};
constexpr Color kLockColor{0.72f, 0.74f, 0.78f, 1.0f};
constexpr Color kDotColor{0.45f, 0.50f, 0.58f, 1.0f};
constexpr Color kDotFocusColor{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color kBarBackColor{0.16f, 0.19f, 0.25f, 1.0f};
constexpr Color kBarFillColor{0.95f, 0.62f, 0.18f, 1.0f};
constexpr Color kMutedTextColor{0.70f, 0.76f, 0.84f, 1.0f};

// A text button of the menu with the click sound; `fontSize` sets its caption.
Engine::Button& MenuButton(GameObject& parent, std::string name, std::string caption, Vector2 anchor, Vector2 size,
                           Vector2 position, Color color, int fontSize) {
    Engine::Button& button = UiBuild::AddTextButton(parent, std::move(name), std::move(caption), anchor, size, position);
    if (auto* image = button.GetComponent<Engine::Image>()) image->color = color;
    // The text sits on a child that is looked up by the name "Caption", so that name must match
    // the one AddTextButton gives it. Inside this condition `caption` means the child's transform
    // and hides the string parameter, which has already been moved from. If the child or its text
    // is missing, the font size is left as it was.
    if (Engine::Transform* caption = button.transform().Find("Caption"))
        if (auto* text = caption->gameObject().GetComponent<Engine::Text>()) text->fontSize = fontSize;
    button.gameObject().AddComponent<MenuSoundButton>();
    return button;
}

// The child fills its parent, so several of them under one parent lie on top of each other. The
// stage tile relies on this for its three states, and the canvas for its two pages.
GameObject& StretchedChild(GameObject& parent, const char* name) {
    GameObject& child = UiBuild::Child(parent, name);
    UiBuild::Stretch(child);
    return child;
}

// A padlock drawn from rectangles: a body and a shackle of three bars.
void BuildLock(GameObject& parent) {
    // Measured from the centre, the body is 76 high and sits at -22, so it reaches from -60 up to
    // 16. The side bars start at 10, which hides their lower ends behind the same colour and
    // leaves no gap.
    GameObject& body = UiBuild::Child(parent, "Body");
    UiBuild::Place(body, Centre, {96, 76}, {0, -22});
    UiBuild::AddPanel(body, kLockColor, false);
    GameObject& keyhole = UiBuild::Child(body, "Keyhole");
    UiBuild::Place(keyhole, Centre, {14, 30});
    // Painted in the colour of a locked tile, so on such a tile the keyhole looks like a hole cut
    // through the lock.
    UiBuild::AddPanel(keyhole, kLockedItemColor, false);
    // Each pair is a position, then a size. The side bars are 14 wide at x = -34 and 34, so their
    // outer edges are at -41 and 41, exactly the ends of the 82 wide top bar. They end at y = 58
    // and the top bar covers 49 to 63, which closes the corners.
    const std::array<std::pair<Vector2, Vector2>, 3> shackle{
        {{{-34, 34}, {14, 48}}, {{34, 34}, {14, 48}}, {{0, 56}, {82, 14}}}};
    for (const auto& [position, size] : shackle) {
        GameObject& bar = UiBuild::Child(parent, "Shackle");
        UiBuild::Place(bar, Centre, size, position);
        UiBuild::AddPanel(bar, kLockColor, false);
    }
}

Engine::Image& AddStar(GameObject& parent, float x, float y) {
    GameObject& star = UiBuild::Child(parent, "Star");
    UiBuild::Place(star, Centre, {58, 58}, {x, y});
    Engine::Image& image = UiBuild::AddPanel(star, Color::white(), false);
    image.sprite = "star";
    // Keeps the sprite's own proportions if they differ from the square 58 by 58 box.
    image.preserveAspect = true;
    return image;
}

// Builds one tile of the stage list with its three looks (locked, passed, not passed) stacked in
// the same place. All three are left active here and handed to StageSelectItem through its fields,
// and the number texts start empty.
void BuildStageSelectItem(GameObject& root) {
    UiBuild::Place(root, Centre, {220, 220});
    // Invisible, but it gives the button an area to be hit. The panels of the three looks pass
    // false and leave the pointer to this one.
    UiBuild::AddPanel(root, Color::clear());
    auto& item = root.AddComponent<StageSelectItem>();
    // The lambda keeps a reference to the item component. That holds because the button and the
    // item sit on the same object and go away together.
    root.AddComponent<Engine::Button>().onClick.Add([&item] { item.OnSelect(); });
    root.AddComponent<MenuSoundButton>();

    GameObject& content = StretchedChild(root, "Content");
    item.content = &content;

    GameObject& locked = StretchedChild(content, "Lock");
    UiBuild::AddPanel(locked, kLockedItemColor, false);
    BuildLock(locked);
    item.lockGameObject = &locked;

    GameObject& passed = StretchedChild(content, "Passed");
    UiBuild::AddPanel(passed, kPassedItemColor, false);
    GameObject& passedNumber = UiBuild::Child(passed, "Number");
    UiBuild::Place(passedNumber, Centre, {220, 120}, {0, 30});
    item.passedStageNumText = &UiBuild::AddLabel(passedNumber, "Text", "", 72);
    // Centres the three stars in a row: i = 0, 1, 2 gives x = -64, 0, 64. With stars 58 wide this
    // leaves gaps of 6.
    for (int i = 0; i < 3; ++i) item.stars[static_cast<std::size_t>(i)] = &AddStar(passed, (i - 1) * 64.0f, -66);
    item.passedGameObj = &passed;

    GameObject& open = StretchedChild(content, "NotPassed");
    UiBuild::AddPanel(open, kOpenItemColor, false);
    item.notPassedStageNumText = &UiBuild::AddLabel(open, "Number", "", 80);
    item.notPassedGameObj = &open;
}

// Builds one page dot. The button covers 40 by 40 units although the visible dot is 22, which
// makes it easier to hit. No click action is attached here.
void BuildPageNaviItem(GameObject& root) {
    UiBuild::Place(root, Centre, {40, 40});
    UiBuild::AddPanel(root, Color::clear());
    auto& item = root.AddComponent<PageNaviItem>();
    root.AddComponent<Engine::Button>();
    root.AddComponent<MenuSoundButton>();
    GameObject& dot = UiBuild::Child(root, "Dot");
    UiBuild::Place(dot, Centre, {22, 22});
    UiBuild::AddPanel(dot, kDotColor, false);
    GameObject& focus = UiBuild::Child(root, "Focus");
    UiBuild::Place(focus, Centre, {30, 30});
    UiBuild::AddPanel(focus, kDotFocusColor, false);
    // The focus mark is 30 wide against the dot's 22, so it covers the dot completely when shown.
    // It starts hidden, and PageNaviItem gets it through `focus`.
    focus.SetActive(false);
    item.focus = &focus;
}

// Builds the pop-up in two layers: a cover over the whole screen and a window in its middle. The
// window's parts are made first, because StageSelectionPopup is added last and takes pointers to
// them.
void BuildStageSelectionPopup(GameObject& root) {
    UiBuild::Stretch(root);
    UiBuild::AddPanel(root, kPopupCoverColor);  // blocks the menu below while open
    auto& popupWindow = root.AddComponent<Menu::Popup>();
    GameObject& window = UiBuild::Child(root, "Window");
    UiBuild::Place(window, Centre, {1440, 900});  // fits a 4:3 screen, 1440 units wide
    UiBuild::AddPanel(window, kPanelColor);

    GameObject& title = UiBuild::Child(window, "Title");
    UiBuild::Place(title, {0.5f, 1.0f}, {800, 110}, {0, -20});
    Engine::Text& titleText = UiBuild::AddLabel(title, "Text", "", 60);
    MenuButton(window, "Close", "关闭", {1, 1}, {180, 96}, {-24, -24}, kSecondaryColor, 40)
        .onClick.Add([&popupWindow] { popupWindow.Close(); });

    auto& view = window.AddComponent<Kiv::Common::PageView>();
    // The page size has to agree with the grid set below: 10 items in 5 columns make two rows.
    view._pageSize = StageListPageSize;
    GameObject& items = UiBuild::Child(window, "Items");
    // Exactly the grid's area: 5 columns of 236 are 1180 and 2 rows of 236 are 472. Changing the
    // cell size, the columns or the page size means changing this too. The window leaves 130 units
    // on either side, and a page button takes up 126 of them (12 of margin and 114 of width).
    UiBuild::Place(items, Centre, {1180, 472}, {0, 10});

    GameObject& navi = UiBuild::Child(window, "PageNavi");
    UiBuild::Place(navi, {0.5f, 0.0f}, {1200, 60}, {0, 40});
    auto& pageNavi = navi.AddComponent<PageNavi>();
    // The dots are created under the same object that carries the PageNavi component.
    pageNavi.pageNaviItemsParent = &navi;
    pageNavi.pageNaviItemPrefab = PageNaviItemTemplate();

    Engine::Button& up = MenuButton(window, "PageUp", "上一页", {0, 0.5f}, {114, 300}, {12, 10}, kSecondaryColor, 36);
    up.onClick.Add([&view] { view.PageUp(); });
    Engine::Button& down =
        MenuButton(window, "PageDown", "下一页", {1, 0.5f}, {114, 300}, {-12, 10}, kSecondaryColor, 36);
    down.onClick.Add([&view] { view.PageDown(); });

    auto& popup = root.AddComponent<StageSelectionPopup>();
    popup.titleText = &titleText;
    popup.stageSelectItemsParent = &items;
    popup.stageSelectItemPrefab = StageSelectItemTemplate();
    popup.pageView = &view;
    popup.pageUpButton = &up.gameObject();
    popup.pageDownButton = &down.gameObject();
    popup.pageNavi = &pageNavi;
    popup.gridColumns = 5;
    // Tiles are 220 wide, so a cell of 236 leaves 16 units between neighbours.
    popup.gridCellSize = {236, 236};
}

void BuildDebugPanel(GameObject& page, MainMenu& menu) {
    GameObject& trigger = UiBuild::Child(page, "DebugTrigger");
    UiBuild::Place(trigger, {0, 1}, {200, 200});
    // The trigger is a fully transparent square in the top left corner. It is a bare button,
    // without the caption and click sound that MenuButton adds.
    UiBuild::AddPanel(trigger, Color::clear());
    menu.debugButton = &trigger.AddComponent<Engine::Button>();

    // Across the top of the menu, over the title and clear of the options button, so it covers none of the
    // menu's own buttons.
    GameObject& panel = UiBuild::Child(page, "DebugPanel");
    UiBuild::Place(panel, {0.5f, 1.0f}, {1440, 250}, {0, -12});
    UiBuild::AddPanel(panel, kPanelColor);
    menu.debugPanel = &panel;
    // Pairs the address of a MainMenu field with its caption, so the loop can create a button and
    // store it in that field. The order here sets the place on the panel and the object names
    // Debug0 to Debug9.
    const std::array<std::pair<Engine::Weak<Engine::Button>*, const char*>, 10> buttons{{
        {&menu.debugRemoveUserDataButton, "清除数据"},
        {&menu.debugRemoveStageProgressButton, "清关卡进度"},
        {&menu.debugAddBonusPointButton, "战功+1000"},
        {&menu.debugAddExtraAbilityPointButton, "额外点数+1"},
        {&menu.debugResetAllAbilityPointButton, "清能力与点数"},
        {&menu.debugResetAllAbilityLevelButton, "清能力加点"},
        {&menu.debugStageProgressPlusOneStar1Button, "进度+1 1星"},
        {&menu.debugStageProgressPlusOneStar2Button, "进度+1 2星"},
        {&menu.debugStageProgressPlusOneStar3Button, "进度+1 3星"},
        {&menu.debugStageProgressPlusFiveButton, "进度+5"},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Five columns centred on the panel: i = 7 gives 7 % 5 = 2, so x = 0 and y = -57, the
        // middle of the lower row. Buttons 270 wide at steps of 282 leave gaps of 12. The layout
        // holds two rows: an eleventh entry (i = 10) would land exactly on the sixth (i = 5).
        const float x = (static_cast<float>(i % 5) - 2.0f) * 282.0f;
        const float y = i < 5 ? 57.0f : -57.0f;
        *buttons[i].first = &MenuButton(panel, "Debug" + std::to_string(i), buttons[i].second, Centre, {270, 100},
                                        {x, y}, kSecondaryColor, 36);
    }
}

GameObject& BuildMenuPage(GameObject& canvas, MainMenu& menu) {
    GameObject& page = StretchedChild(canvas, "MainMenuPage");
    UiBuild::AddPanel(page, kBackgroundColor, false);
    GameObject& sea = UiBuild::Child(page, "Sea");
    // 7680 units wide, so that the band still reaches both edges on very wide screens.
    UiBuild::Place(sea, {0.5f, 0.0f}, {1920 * 4, 240});
    UiBuild::AddPanel(sea, kSeaBandColor, false);

    GameObject& title = UiBuild::Child(page, "Title");
    UiBuild::Place(title, {0.5f, 1.0f}, {1400, 200}, {0, -60});
    UiBuild::AddLabel(title, "Text", "QUELLFORT", 120);
    GameObject& status = UiBuild::Child(page, "Status");
    UiBuild::Place(status, {0.5f, 1.0f}, {1400, 70}, {0, -250});
    menu.statusText = &UiBuild::AddLabel(status, "Text", "", 40, Engine::TextAnchor::MiddleCenter, kMutedTextColor);

    Engine::Button& basic =
        MenuButton(page, "BasicStageButton", StageSelectionPopup::BASIC_TITLE, Centre, {520, 240}, {-320, 10},
                   kCategoryColor, 68);
    basic.onClick.Add([&menu] { menu.OnBasicStageButtonClick(); });
    menu.basicStageButton = &basic.gameObject();
    Engine::Button& advanced =
        MenuButton(page, "AdvancedStageButton", StageSelectionPopup::ADVANCED_TITLE, Centre, {520, 240}, {320, 10},
                   kAdvancedColor, 68);
    advanced.onClick.Add([&menu] { menu.OnAdvancedStageButtonClick(); });
    menu.advancedStageButton = &advanced.gameObject();
    GameObject& lockMark = UiBuild::Child(advanced.gameObject(), "LockMark");
    UiBuild::Place(lockMark, {1, 1}, {220, 220}, {-4, -4});
    // BuildLock draws at a fixed size, so the mark is scaled to half to fit the button's corner.
    lockMark.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    BuildLock(lockMark);
    menu.advancedLockMark = &lockMark;

    Engine::Button& ability =
        MenuButton(page, "AbilityButton", "能力强化", Centre, {440, 120}, {0, -250}, kSecondaryColor, 48);
    ability.onClick.Add([&menu] { menu.OnAbilityButtonClick(); });
    menu.abilityButton = &ability.gameObject();
    Engine::Button& options = MenuButton(page, "OptionsButton", "设置", {1, 1}, {200, 100}, {-40, -40}, kSecondaryColor, 44);
    options.onClick.Add([&menu] { menu.OpenOptions(); });
    menu.optionsButton = &options.gameObject();

    // For the two link buttons MainMenu gets the Button components themselves, and no click action
    // is added here. For the buttons above it gets their game objects.
    menu.qqButton = &MenuButton(page, "QQButton", "QQ群", {0, 0}, {240, 100}, {40, 40}, kSecondaryColor, 40);
    menu.appWebsiteButton =
        &MenuButton(page, "AppWebsiteButton", "应用商店", {0, 0}, {240, 100}, {300, 40}, kSecondaryColor, 40);
    BuildDebugPanel(page, menu);
    return page;
}

GameObject& BuildLoadingPage(GameObject& canvas, MainMenu& menu) {
    GameObject& page = StretchedChild(canvas, "LoadingPage");
    // Unlike the menu page's background, this panel keeps the default that takes the pointer, so
    // touches do not pass through it to what lies below.
    UiBuild::AddPanel(page, kBackgroundColor);
    GameObject& label = UiBuild::Child(page, "Label");
    UiBuild::Place(label, Centre, {1400, 100}, {0, 70});
    menu.loadingText = &UiBuild::AddLabel(label, "Text", LoadingText(0), 52);
    GameObject& bar = UiBuild::Child(page, "Bar");
    UiBuild::Place(bar, Centre, {1200, 44}, {0, -40});
    UiBuild::AddPanel(bar, kBarBackColor, false);
    GameObject& fill = StretchedChild(bar, "Fill");
    Engine::Image& fillImage = UiBuild::AddPanel(fill, kBarFillColor, false);
    // The fill amount works on an image of type Filled. The bar is stretched to its full width
    // once, and the amount then decides how much of it shows from one side. It starts at 0,
    // matching LoadingText(0).
    fillImage.type = Engine::Image::Type::Filled;
    fillImage.fillMethod = Engine::Image::FillMethod::Horizontal;
    fillImage.SetFillAmount(0);
    menu.loadingBarImage = &fillImage;
    return page;
}

// The menu's own canvas, with the MainMenu filled in before it wakes (one build, so Awake sees every field).
void BuildMenuCanvas(GameObject& root) {
    GameObject& canvas = GameObject::Create("Canvas");
    // The canvas object needs its RectTransform before the pages are added, because they stretch
    // to their parent's rectangle.
    Engine::RectTransform::Ensure(canvas);
    canvas.AddComponent<Engine::Canvas>();
    GameObject& menuObject = GameObject::Create("MainMenu", &root.transform());
    // MainMenu has to exist before the pages are built, since both builders write into its fields.
    auto& menu = menuObject.AddComponent<MainMenu>();
    menu.gameSceneKey = GameSceneKey();
    menu.stageSelectionPopupPrefab = StageSelectionPopupTemplate();
    menu.optionsOpener = [] { Menu::OpenOptionsDialog(); };
    menu.mainMenuPage = &BuildMenuPage(canvas, menu);
    menu.laodingPage = &BuildLoadingPage(canvas, menu);
}

}  // namespace

// The order matters: settings are defined before ApplyOptions uses them, and the options are
// applied before any menu text is created. The canvas comes last, when the input services, dialog
// layers and sound are already in place.
void BuildMenuScene(Engine::Runtime& runtime) {
    DefineGameSettings();
    MainMenu::DefineSettings();
    Menu::ApplyOptions(false);  // the player's text size and sound levels
    AddInputServices(runtime);
    GameObject& root = GameObject::Create("Menu");
    root.AddComponent<PopupOpenerDaemon>();
    Engine::Instantiate(DialogContainerTemplate());
    Engine::Instantiate(TopUIManagerTemplate());
    Engine::Instantiate(MenuGameSoundTemplate(), &root.transform());
    BuildMenuCanvas(root);
}

std::string RegisterMenuScene(Engine::Runtime& runtime) {
    // Registering builds nothing: the lambda runs when the scene is loaded. It holds the runtime
    // by reference, which is sound because the scene list it is stored in belongs to that same
    // runtime.
    runtime.scenes.Register(MenuSceneName, {{}, [&runtime](Engine::Scene&) { BuildMenuScene(runtime); }});
    return MenuSceneName;
}

std::string RegisterGameScenes(Engine::Runtime& runtime) {
    RegisterBattleScene(runtime);
    return RegisterMenuScene(runtime);
}

Engine::TemplateOf<StageSelectionPopup> StageSelectionPopupTemplate() {
    return {{"StageSelectionPopup", BuildStageSelectionPopup}};
}

Engine::TemplateOf<StageSelectItem> StageSelectItemTemplate() { return {{"StageSelectItem", BuildStageSelectItem}}; }

Engine::TemplateOf<PageNaviItem> PageNaviItemTemplate() { return {{"PageNaviItem", BuildPageNaviItem}}; }

}  // namespace Quellfort::Scenes
