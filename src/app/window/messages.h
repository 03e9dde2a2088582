#pragma once

namespace pelmora::window_messages {

// The window's own texts, as the user sees them.

inline constexpr char kTitle[] = "Pelmora V3.28";
inline constexpr char kNoticeTitle[] = "提示";

inline constexpr char kLoadingCredentials[] = "正在加载预定信息--";
inline constexpr char kCredentialsFailed[] = "预定信息 加载失败，请重新启动--";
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

}  // namespace pelmora::window_messages
