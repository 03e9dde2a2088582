#pragma once

#include "base/version.h"

namespace pelmora::window_messages {

// The window's own texts, as the user sees them.

inline constexpr char kTitle[] = "Pelmora V" PELMORA_VERSION;
inline constexpr char kNoticeTitle[] = "提示";

inline constexpr char kLoadingCredentials[] = "正在加载预定信息--";
inline constexpr char kNewsWaiting[] = "工具开始页右侧有新信息！请注意查看！";

inline constexpr char kChooseFailurePolicy[] = "请设置图片下载失败处理方式";
inline constexpr char kSaved[] = "已经保存！";
inline constexpr char kSaveFailed[] = "配置文件无法写入，配置没有保存！\n%1";

inline constexpr char kExitTitle[] = "退出程序？";
inline constexpr char kExitQuestion[] = "你是否确定退出程序！";
inline constexpr char kExitYes[] = "确 定";
inline constexpr char kExitNo[] = "取 消";

inline constexpr char kTrayMenu[] = "系统菜单";
inline constexpr char kTrayExit[] = "退出程序";

inline constexpr char kItemPlaceholder[] = "请输入宝贝地址";
inline constexpr char kListPlaceholder[] = "请输入列表地址";
inline constexpr char kShopPlaceholder[] = "请输入店铺地址";

inline constexpr char kStopTitle[] = "是否将已完成的宝贝生成数据包！";
inline constexpr char kStopQuestion[] =
    "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
    "点<取消>---不中止返回继续处理！";

inline constexpr char kCompletionTitle[] = "复制完成！";
inline constexpr char kCompletionDone[] = "复制已经完成：";
inline constexpr char kWhyFailed[] = "点击查看为什么会失败！";
inline constexpr char kOpenPackageFolder[] = "打开数据包文件夹";
// The completion window of a job that wrote no package.
inline constexpr char kPackageNotWritten[] = "数据包没有写入：%1。复制成功的宝贝仍在列表中。";
inline constexpr char kNothingCopied[] = "没有复制成功的宝贝，未生成数据包文件。";
// Beside "点击查看为什么会失败！": the job's own list of what failed and why.
inline constexpr char kFailureListButton[] = "明细";
inline constexpr char kFailureListTip[] = "查看失败的宝贝及原因";
inline constexpr char kFailureListTitle[] = "失败的宝贝及原因";
inline constexpr char kFailureListTitleColumn[] = "宝贝名称";
inline constexpr char kFailureListIdColumn[] = "宝贝ID";
inline constexpr char kFailureListCauseColumn[] = "失败原因";

inline constexpr char kListMenu[] = "列表菜单";
inline constexpr char kMenuExport[] = "导出宝贝列表";
inline constexpr char kMenuOpenLink[] = "用IE打开宝贝链接";
inline constexpr char kMenuSpreadsheet[] = "用EXCEL打开宝贝列表";
inline constexpr char kMenuCopyAddress[] = "复制宝贝地址";
inline constexpr char kMenuCopyTitle[] = "复制宝贝名称";
inline constexpr char kMenuDelete[] = "删除选中宝贝";

// A file chosen for "导入列表" that holds lines but not one row; the list stays as it was.
inline constexpr char kNotAList[] =
    "这个文件不是宝贝列表，宝贝列表没有改变！\n"
    "第 %1 行不是宝贝（宝贝名称||ID||价格||宝贝地址）：%2";

inline constexpr char kListFileFilter[] = "宝贝列表文件(*.txt)";
inline constexpr char kPackageFileFilter[] = "逗号分隔符文件(*.csv)";

// Outside text must not reach the desktop's "open": only web addresses go to the browser.
inline constexpr char kNotAWebAddress[] = "  宝贝地址不是 http 或 https 网页地址，没有打开：";
inline constexpr char kSpreadsheetFailed[] = "宝贝列表无法写入表格文件 %1：%2";
// The desktop has no program for what was handed over (xdg-open found none, or none is set).
inline constexpr char kNoProgramForLink[] = "没有找到可以打开宝贝链接的程序：%1";
inline constexpr char kNoProgramForSpreadsheet[] =
    "宝贝列表已经写入表格文件 %1，但没有找到可以打开它的程序！";
inline constexpr char kNoProgramForFolder[] = "没有找到可以打开数据包文件夹的程序：%1";
inline constexpr char kNoProgramForPage[] = "没有找到可以打开网页的程序：%1";
inline constexpr char kNoCredentials[] = "预定信息没有加载，不能生成数据包！";

inline constexpr char kCollectingProgress[] = "读取结果页 %v/%m";
inline constexpr char kGeneratingProgress[] = "已完成 %1/%2 个宝贝，失败 %3";
// At a job's end, the completion window's totals.
inline constexpr char kJobTotals[] = "下载总数 %1，成功下载 %2，下载失败 %3";
inline constexpr char kJobTotalsNotWritten[] =
    "下载总数 %1，成功下载 %2，下载失败 %3，数据包没有写入";

inline constexpr char kReplacePackage[] = "数据包文件 %1 已经存在，是否替换？";

}  // namespace pelmora::window_messages
