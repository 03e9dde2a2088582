#pragma once

#include <array>

namespace pelmora::object_names {

// The object names of the window's controls: what tests and assistive tools find them by. Most
// are the designer's own names, kept as they were. Menu entries, the tray menu, the exit
// dialog's buttons and the configuration page's captions are named by their captions, which
// live with the other texts in gui/messages.h.

// The main window.
inline constexpr char kMainWindow[] = "主窗口";
inline constexpr char kNavigationStrip[] = "透明标签3";
inline constexpr char kNavigationBar[] = "导航条";
inline constexpr char kBannerLine[] = "画板3";
inline constexpr char kBanner[] = "画板8";
inline constexpr char kBannerText[] = "透明标签14";
inline constexpr char kPages[] = "高级选择夹1";

// The pages.
inline constexpr char kStartPage[] = "开始";
inline constexpr char kCollectionPage[] = "采集";
inline constexpr char kConfigPage[] = "配置";
inline constexpr char kHelpPage[] = "帮助";

// The start page.
inline constexpr char kIntroduction[] = "编辑框7";
inline constexpr char kNewsBox[] = "超文本浏览框1";

// The help page.
inline constexpr char kHelpToolBar[] = "工具条3";
inline constexpr char kHelpBox[] = "超文本浏览框2";

// The collection page: the address and save path rows.
inline constexpr char kAddressLabel[] = "透明标签1";
inline constexpr char kAddressBox[] = "编辑框1";
inline constexpr char kAddToList[] = "添加到列表";
inline constexpr char kSavePathLabel[] = "保存路径：";
inline constexpr char kSavePathBox[] = "编辑框3";
inline constexpr char kChangeSavePath[] = "添加到列表2";
inline constexpr char kSavePathDialog[] = "通用对话框1";

// The collection page: the item list and its commands.
inline constexpr char kItemList[] = "超级列表框1";
inline constexpr char kItemCountLabel[] = "宝贝数：";
inline constexpr char kItemCount[] = "透明标签4";
inline constexpr char kDeleteRows[] = "按钮6";
inline constexpr char kClearList[] = "按钮7";
inline constexpr char kImportList[] = "添加到列表1";
inline constexpr char kExportList[] = "按钮8";
inline constexpr char kListFileDialog[] = "通用对话框2";

// The collection page: the job.
inline constexpr char kProgress[] = "进度条2";
inline constexpr char kGenerate[] = "开始";
inline constexpr char kPause[] = "暂停按钮";
inline constexpr char kStop[] = "停止按钮";
inline constexpr char kShowCompletion[] = "pms";

// The collection page: the operation record.
inline constexpr char kActivityLogTabs[] = "选择夹1";
inline constexpr char kActivityLogPage[] = "操作记录";
inline constexpr char kActivityLogView[] = "编辑框2";

// The configuration page.
inline constexpr char kOptionsGroup[] = "宝贝采集设置";
inline constexpr char kDownloadPictures[] = "选择框6";
inline constexpr char kTaobaoSpaceOnly[] = "选择框7";
inline constexpr char kFailureChoice[] = "组合框1";
inline constexpr char kPriceAdjust[] = "选择框1";
inline constexpr char kPricePercent[] = "编辑框4";
inline constexpr char kPriceDecimals[] = "编辑框6";
inline constexpr char kStockUniform[] = "选择框2";
inline constexpr char kStockValue[] = "编辑框5";
inline constexpr std::array<const char*, 3> kFindBoxes = {"价格1", "价格2", "价格3"};
inline constexpr std::array<const char*, 3> kReplaceBoxes = {"价格11", "价格22", "价格33"};
inline constexpr char kReplaceExplanation[] = "替换说明";
inline constexpr char kFormat4x[] = "单选框1";
inline constexpr char kFormat5x[] = "单选框2";
inline constexpr char kSaveOptions[] = "保存配置";

// The skin's colour sliders.
inline constexpr char kHueSlider[] = "滑块条1";
inline constexpr char kSaturationSlider[] = "滑块条2";
inline constexpr char kBrightnessSlider[] = "滑块条3";

// The completion window.
inline constexpr char kCompletionWindow[] = "完成窗口";
inline constexpr char kCompletionDone[] = "透明标签1";
inline constexpr char kCompletionTotal[] = "透明标签4";
inline constexpr char kCompletionSuccesses[] = "透明标签2";
inline constexpr char kCompletionFailures[] = "透明标签3";
inline constexpr char kCompletionNotWritten[] = "未写入说明";
inline constexpr char kWhyFailed[] = "按钮1";
inline constexpr char kShowFailureList[] = "失败明细";
inline constexpr char kOpenPackageFolder[] = "打开文件夹";

// The failure list.
inline constexpr char kFailureListWindow[] = "失败清单";
inline constexpr char kFailureTable[] = "失败宝贝表";

// The exit confirmation.
inline constexpr char kExitDialog[] = "退出窗口";
inline constexpr char kExitIcon[] = "图形按钮1";
inline constexpr char kExitQuestion[] = "标签1";

// The splash window.
inline constexpr char kSplashWindow[] = "启动窗口";
inline constexpr char kSplashPicture[] = "启动图片";
inline constexpr char kSplashStatus[] = "状态标签";
inline constexpr char kSplashProgress[] = "进度条1";

// The tray.
inline constexpr char kTrayIcon[] = "托盘图标";

}  // namespace pelmora::object_names
