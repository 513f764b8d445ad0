#pragma once

// QEN's command ids, each named once. The values are those of the menus, toolbars and
// key-binding names in the resources: a command's id is what its menu item, its button
// and a recorded session carry, so a value here never changes on its own.
namespace qencmd {

// --- File ---
constexpr int kCloseDesign = 32770;
constexpr int kWriteToHost = 32771;
// The schematic menu's Write to Host.
constexpr int kWriteToHostToo = 33126;
constexpr int kTechnologyTemplates = 32772;
constexpr int kConstraintReports = 32897;
constexpr int kAppExit = 32773;
constexpr int kLoadFromPcbEditor = 32873;
constexpr int kLoadFromSchematicEditor = 32874;
// The framework's close of the active document.
constexpr int kFileClose = 57602;

// --- Edit ---
constexpr int kUndo = 32786;
constexpr int kRedo = 33131;
constexpr int kUndoPlacement = 32875;
constexpr int kUndoLastMove = 32876;
constexpr int kUndoAllMoves = 32877;
constexpr int kSelectTool = 32785;
constexpr int kBypassCaps = 32898;
constexpr int kSelectAll = 32787;
constexpr int kDeselectAll = 32780;
constexpr int kSelectSingleSided = 33047;
constexpr int kPickFromOverlap = 32774;
// Object Properties: runs the select tool's context command kSelectToolProperties.
constexpr int kObjectProperties = 32775;
constexpr int kSelectToolProperties = 2163;

// --- Components ---
constexpr int kFix = 32778;
constexpr int kUnfix = 32779;
constexpr int kAlign = 32777;
constexpr int kSwap = 32879;
constexpr int kRotateTo0 = 32885;
constexpr int kRotateTo90 = 32880;
constexpr int kRotateTo180 = 32881;
constexpr int kRotateTo270 = 32882;
constexpr int kSideTop = 32883;
constexpr int kSideBottom = 32884;
// Arrange, in the order of the select tool's arrange modes 0 to 5.
constexpr int kArrangeByRefDes = 32890;
constexpr int kArrangeByName = 32891;
constexpr int kArrangeByArea = 32892;
constexpr int kArrangeByCount = 32893;
constexpr int kArrangeByLength = 32895;
constexpr int kArrangeByValue = 32896;
constexpr int kHighlightSelection = 32781;
constexpr int kUnhighlightSelection = 32782;
constexpr int kClearHighlights = 32783;
constexpr int kMeasure = 32784;

// --- View ---
constexpr int kRedraw = 32788;
constexpr int kZoomAll = 32789;
constexpr int kZoomPrevious = 32790;
constexpr int kZoomExtent = 32791;
constexpr int kCenterMode = 32792;
constexpr int kZoomInMode = 32793;
constexpr int kZoomOutMode = 32794;
constexpr int kZoomWindowMode = 32795;
constexpr int kJumpToLocation = 32796;
constexpr int kToggleViewCursor = 32800;
constexpr int kClearanceOverlay = 33128;
constexpr int kNetDistanceOverlay = 33129;
constexpr int kRoomOverlay = 33130;
// Bars and panes: each command shows or hides the bar of the same id.
constexpr int kCommandToolbar = 32797;
constexpr int kLayoutAssistToolbar = 32798;
constexpr int kStatusLine = 32799;
constexpr int kPromptBar = 59393;
constexpr int kLayoutViewOptionsBar = 32801;
constexpr int kVcaBar = 33127;
constexpr int kConstraintEditor = 32871;
constexpr int kDesignManager = 32872;

// --- Options ---
constexpr int kSelectionMask = 32815;
constexpr int kConfigOptions = 32816;
constexpr int kGridOptions = 32817;
constexpr int kDisplayOptions = 32818;
constexpr int kPreferences = 32819;
// Schematic Options: offered for a design from the schematic editor, where it does nothing.
constexpr int kSchematicOptions = 32820;

// --- Window ---
constexpr int kWindowNew = 57648;
constexpr int kWindowArrange = 57649;
constexpr int kWindowCascade = 57650;
constexpr int kWindowTile = 57651;

// --- Help ---
constexpr int kHelpFinder = 32821;
constexpr int kAppAbout = 32822;
constexpr int kHelpIndex = 57667;
constexpr int kHelpUsing = 57668;
constexpr int kContextHelp = 57669;
constexpr int kHelp = 57670;
constexpr int kDefaultHelp = 57671;

// --- The placement engine and the Layout Assist toolbar ---
constexpr int kPlacementEngineSwitch = 32805;
constexpr int kPlaceAction = 32806;
constexpr int kPlacementAssistA = 32807;
constexpr int kPlacementAssistB = 32808;
constexpr int kPlacementAssistC = 32809;
constexpr int kMarkModeA = 32812;
constexpr int kMarkModeB = 32813;
// The placement engine's command that does nothing.
constexpr int kPlacementNoAction = 32870;
// The VCA toolbar.
constexpr int kSelectByNet = 32810;
constexpr int kPathOnNet = 32811;

// --- Commands only keys reach ---
constexpr int kFocusCommandField = 32838;
constexpr int kToggleGrid = 32839;
constexpr int kNextGrid = 32840;
constexpr int kPreviousGrid = 32841;
constexpr int kToggleTopBottom = 32842;
constexpr int kCursorUp = 32844;
constexpr int kCursorUpTen = 32845;
constexpr int kCursorDown = 32846;
constexpr int kCursorDownTen = 32847;
constexpr int kCursorLeft = 32848;
constexpr int kCursorLeftTen = 32849;
constexpr int kCursorRight = 32850;
constexpr int kCursorRightTen = 32851;
constexpr int kScrollLineUp = 32852;
constexpr int kScrollLineDown = 32853;
constexpr int kScrollLineLeft = 32854;
constexpr int kScrollLineRight = 32855;
constexpr int kClickAtMouse = 32856;
constexpr int kRightClickAtMouse = 32857;
constexpr int kZoomInAtCursor = 32858;
constexpr int kZoomOutAtCursor = 32859;
constexpr int kCenterAtCursor = 32860;
// Zoom Window by key: starts kZoomWindowMode.
constexpr int kZoomWindowKey = 32861;
constexpr int kToggleDisplayFlag = 32862;
constexpr int kCycleCursor = 32863;

// --- The placement view's sides and overlay switches ---
constexpr int kTopCurrent = 32831;
constexpr int kBottomCurrent = 32832;
constexpr int kTopOnly = 32888;
constexpr int kBottomOnly = 32889;
// The overlay's auxiliary switches 0 to 7; 0 and 2 to 5 have a second command each.
constexpr int kAux0 = 32823;
constexpr int kAux1 = 32824;
constexpr int kAux2 = 32825;
constexpr int kAux3 = 32826;
constexpr int kAux4 = 32827;
constexpr int kAux5 = 32828;
constexpr int kAux6 = 32829;
constexpr int kAux7 = 32830;
constexpr int kAux2Too = 32865;
constexpr int kAux3Too = 32866;
constexpr int kAux4Too = 32867;
constexpr int kAux5Too = 32868;
constexpr int kAux0Too = 32869;
// Commands whose update pass the view answers without a change.
constexpr int kQuietUpdateFirst = 32834;
constexpr int kQuietUpdateLast = 32837;

// --- The design-manager pane's menus ---
// Component list.
constexpr int kListSelect = 32961;
constexpr int kListHighlight = 32962;
constexpr int kListUnhighlight = 32963;
constexpr int kListHighlightNets = 32964;
constexpr int kListUnhighlightNets = 32965;
constexpr int kListJumpTo = 32966;
// Each "Arrange" run below holds one command per arrange mode (qen::kArrangeModeCount).
constexpr int kListArrangeFirst = 32967;
// Nets.
constexpr int kNetsHighlight = 32973;
constexpr int kNetsUnhighlight = 32974;
constexpr int kNetsShowConnections = 32975;
constexpr int kNetsHideConnectionsFlagged = 32976;
constexpr int kNetsHideConnections = 32977;
constexpr int kNetsArrangeFirst = 32978;
constexpr int kNetsJumpToPin = 32984;
// Partitions.
constexpr int kNewPartition = 32985;
constexpr int kAddToPartition = 32986;
constexpr int kDeletePartitions = 32987;
constexpr int kRenamePartition = 32988;
constexpr int kPartitionsSelect = 32989;
constexpr int kPartitionsHighlight = 32990;
constexpr int kPartitionsUnhighlight = 32991;
constexpr int kPartitionsArrangeFirst = 32992;
constexpr int kRemoveFromPartition = 32998;
constexpr int kPartitionsJumpTo = 33048;
constexpr int kPartitionsHighlightNets = 33049;
constexpr int kPartitionsUnhighlightNets = 33050;
// Rooms.
constexpr int kRoomsSelect = 32999;
constexpr int kAddToRoom = 33000;
constexpr int kHighlightRooms = 33001;
constexpr int kUnhighlightRooms = 33002;
constexpr int kRoomsArrangeFirst = 33003;
constexpr int kRemoveFromRooms = 33009;
constexpr int kRoomsHighlight = 33011;
constexpr int kRoomsUnhighlight = 33012;
constexpr int kRoomsHighlightNets = 33013;
constexpr int kRoomsUnhighlightNets = 33014;
constexpr int kRoomsJumpTo = 33015;
// Net classes.
constexpr int kNewNetClass = 33019;
constexpr int kDeleteNetClasses = 33020;
constexpr int kRenameNetClass = 33021;
constexpr int kClassesHighlightNets = 33022;
constexpr int kClassesUnhighlightNets = 33023;
constexpr int kClassesArrangeFirst = 33024;
constexpr int kRemoveFromClass = 33030;
constexpr int kClassesShowConnections = 33031;
constexpr int kClassesHideConnectionsFlagged = 33032;
constexpr int kClassesHideConnections = 33033;
// Class-to-class entries.
constexpr int kNewClassToClass = 33034;
constexpr int kDeleteClassToClass = 33035;
constexpr int kPairsHighlight = 33036;
constexpr int kPairsUnhighlight = 33037;
constexpr int kPairsArrangeFirst = 33038;
constexpr int kPairsShowConnections = 2366;
constexpr int kPairsHideConnectionsFlagged = 33044;
constexpr int kPairsHideConnections = 33045;
// The submenus of groups a selection can go to: one command per group, in tree order.
constexpr int kFirstPartitionCommand = 33051;
constexpr int kFirstClassCommand = 33076;
constexpr int kFirstRoomCommand = 33101;
constexpr int kSubmenuSize = 25;

// --- The constraint editor's menus ---
constexpr int kDesignAddConstraint = 32899;
constexpr int kDesignDeleteConstraints = 32900;
constexpr int kLayersAddConstraint = 32901;
constexpr int kLayersDeleteConstraints = 32902;
constexpr int kClassesAddConstraint = 32903;
constexpr int kClassesAddLayerRule = 33138;
constexpr int kClassesDeleteConstraints = 32904;
constexpr int kClassesHighlight = 32905;
constexpr int kClassesUnhighlight = 32906;
// Each "Place" run below holds one command per arrangement (qen::kArrangeModeCount).
constexpr int kClassesPlaceFirst = 32907;
constexpr int kComponentsAddConstraint = 32913;
constexpr int kComponentsDeleteConstraints = 32914;
constexpr int kComponentsSelect = 32915;
constexpr int kComponentsHighlight = 32916;
constexpr int kComponentsUnhighlight = 32917;
constexpr int kComponentsHighlightNets = 32918;
constexpr int kComponentsUnhighlightNets = 32919;
constexpr int kComponentsJumpTo = 32920;
constexpr int kComponentsPlaceFirst = 32921;
// Menu entries of the editor that never act.
constexpr int kEditorInactive1 = 32927;
constexpr int kEditorInactive2 = 32928;
constexpr int kEditorInactive3 = 32929;
constexpr int kEditorInactive4 = 32941;
constexpr int kEditorInactive5 = 32952;
constexpr int kNetsAddConstraint = 32930;
constexpr int kNetsAddLayerRule = 33137;
constexpr int kNetsDeleteConstraints = 32931;
constexpr int kNetsHighlightRule = 32932;
constexpr int kNetsUnhighlightRule = 32933;
constexpr int kNetsPlaceFirst = 32934;
constexpr int kNetsSelectComponents = 32940;
constexpr int kRoomsAddConstraint = 32942;
constexpr int kRoomsDeleteConstraints = 32943;
constexpr int kRoomsHighlightRule = 32944;
constexpr int kRoomsUnhighlightRule = 32945;
constexpr int kRoomsPlaceFirst = 32946;
constexpr int kPairsAddConstraint = 32953;
constexpr int kPairsAddLayerRule = 33136;
constexpr int kPairsDeleteConstraints = 32954;
constexpr int kPairsHighlightRule = 32955;
constexpr int kPairsUnhighlightRule = 32956;
constexpr int kGridAddConstraint = 32957;
constexpr int kGridDeleteConstraints = 32958;
constexpr int kMixedAddConstraint = 32959;
constexpr int kMixedAddLayerRule = 33139;
constexpr int kMixedDeleteConstraints = 32960;

}  // namespace qencmd
