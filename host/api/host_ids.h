// The host's classes, implementations, services, protocols and changes that the plug-in names.
#pragma once

#include "host/api/ids.h"

// Classes to which the plug-in adds implementations.
inline constexpr auto kSessionClass = ClassID::Named("session");
inline constexpr auto kApplicationClass = ClassID::Named("application");
inline constexpr auto kUtilsClass = ClassID::Named("utilities");
inline constexpr auto kAppWorkspaceClass = ClassID::Named("application workspace");
inline constexpr auto kDocWorkspaceClass = ClassID::Named("document workspace");
inline constexpr ClassID kDocumentClass{3585};
inline constexpr ClassID kBookClass{65537};

// Implementations that the host lends to the plug-in's classes.
inline constexpr auto kSubjectImpl = ImplementationID::Named("subject");
inline constexpr auto kSignalMgrImpl = ImplementationID::Named("signal manager");
inline constexpr auto kStoredFileImpl = ImplementationID::Named("stored file");
inline constexpr auto kStoredIntImpl = ImplementationID::Named("stored int");
inline constexpr auto kStoredFlagImpl = ImplementationID::Named("stored flag");
inline constexpr auto kStoredRefImpl = ImplementationID::Named("stored ref");
inline constexpr auto kStoredStringImpl = ImplementationID::Named("stored string");
inline constexpr auto kStoredWideStringImpl = ImplementationID::Named("stored wide string");
inline constexpr auto kScriptParentLinkImpl = ImplementationID::Named("script parent link");

inline constexpr ServiceID kStartupShutdownService{263};
inline constexpr auto kErrorStringService = ServiceID::Named("error strings");

inline constexpr ServiceID kConversionSignal{394};
inline constexpr ServiceID kNewWorkspaceSignal{8716};
inline constexpr ServiceID kDuringNewDocumentSignal{3595};
inline constexpr ServiceID kAfterNewDocumentSignal{3596};
inline constexpr ServiceID kAfterOpenDocumentSignal{3598};
inline constexpr ServiceID kAfterSaveAsDocumentSignal{3601};
inline constexpr ServiceID kAfterSaveDocumentSignal{3603};
inline constexpr ServiceID kBeforeCloseDocumentSignal{3610};

// On the subject of the open-documents list. Changed-by is a command whose item list has the document's database.
inline constexpr VXIID kDocumentListProtocol{3585};
inline constexpr ClassID kDocumentAddedChange{3588};
inline constexpr ClassID kDocumentOpenedChange{3589};
inline constexpr ClassID kDocumentClosingChange{3590};
inline constexpr ClassID kDocumentOpenedFromBookChange{65555};

// On the session's subject.
inline constexpr VXIID kBookListProtocol{65541};
inline constexpr ClassID kBookClosingChange{65544};
inline constexpr VXIID kFontsProtocol{15873};
inline constexpr ClassID kInstalledFontsChange{16074};

// On a book's subject.
inline constexpr VXIID kBookContentsProtocol{65567};
inline constexpr ClassID kBookContentsAddedChange{65545};
inline constexpr ClassID kBookContentsRemovedChange{65546};
inline constexpr ClassID kBookContentReplacedChange{65551};
// Further protocols of a book's subject, on which the host sends nothing; a book's observer may still attach to them.
inline constexpr VXIID kBookFurtherProtocol{65549};
inline constexpr VXIID kBookContentsRemovedProtocol{65546};
inline constexpr VXIID kBookContentReplacedProtocol{65551};

// Edits of items, on the document's subject. Changed-by is the command, which lists the items.
inline constexpr VXIID kItemArrivedProtocol{11295};
inline constexpr VXIID kItemLeavingProtocol{11296};  // Sent while the item is still on its spread.
inline constexpr VXIID kItemTransformProtocol{11301};
inline constexpr VXIID kItemHierarchyProtocol{11306};
inline constexpr VXIID kItemAttributesProtocol{28194};
inline constexpr VXIID kPlacedContentProtocol{5887};
inline constexpr VXIID kFrameTextProtocol{5837};
inline constexpr VXIID kInteractiveItemProtocol{118787};
inline constexpr VXIID kItemVisibilityProtocol{132399};
inline constexpr VXIID kItemPropertiesProtocol{4108};       // Relayed from the item's own subject.
inline constexpr VXIID kItemOutsideCommandProtocol{80481};  // Changed-by points to the item's UID.

// Other edits on the document's subject.
inline constexpr VXIID kStoriesProtocol{568};
inline constexpr VXIID kTrackedChangesProtocol{42026};
inline constexpr VXIID kLayersProtocol{769};
inline constexpr VXIID kSpreadsProtocol{1281};
inline constexpr VXIID kPagesProtocol{1324};
inline constexpr VXIID kAppliedMasterProtocol{5124};
inline constexpr VXIID kMasterOverrideProtocol{5126};
inline constexpr VXIID kLinkProtocol{35900};
inline constexpr VXIID kLinkResourceProtocol{35901};
inline constexpr VXIID kCrossReferenceProtocol{79139};
inline constexpr VXIID kMasterSpreadsProtocol{5121};
inline constexpr VXIID kDocumentDefinitionsProtocol{19458};

// Edits on the subject of a document's workspace; colour settings also on the application's.
inline constexpr VXIID kSwatchProtocol{332};
inline constexpr VXIID kInkSettingsProtocol{7944};
inline constexpr VXIID kInkListProtocol{7961};
inline constexpr VXIID kDocumentSetupProtocol{1301};
inline constexpr VXIID kBlendSpaceProtocol{67596};
inline constexpr VXIID kConditionsProtocol{132870};
inline constexpr VXIID kColorSettingsProtocol{31753};
