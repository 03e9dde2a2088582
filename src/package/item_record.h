#pragma once

#include <string>

#include "model/activity_log.h"
#include "model/settings.h"
#include "package/item_progress.h"
#include "text/xml_document.h"

namespace pelmora {

// One item as the package writes it; every field is UTF-8 text.
struct ItemRecord {
  std::string title;
  std::string cid;
  std::string seller_cids;
  std::string state;
  std::string city;
  std::string price;
  std::string num;
  std::string features;
  std::string item_size;
  std::string item_weight;
  std::string food_security;
  std::string valid_thru;
  std::string freight_payer;
  std::string ems_fee;
  std::string express_fee;
  std::string post_fee;
  std::string list_time;
  std::string props;
  std::string modified;
  std::string approve_status;
  std::string has_warranty;
  std::string skus;
  std::string input_pids;
  std::string input_str;
  std::string outer_id;
  std::string property_alias;
  std::string desc;
  std::string wireless_desc;
  std::string item_id;
  std::string pictures;  // filled by DownloadPictures
  friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

// Reads the item's answer held in `document` into a record (every field but `pictures`), with
// the price, stock and replacement options as they are at this moment, and writes the four
// record lines. The replacements act on the cleaned title and on both cleaned descriptions, so
// the item folder and the picture passes see the replaced texts.
ItemRecord BuildItemRecord(const ItemProgress& progress, const std::string& item_id,
                           const XmlDocument& document, const Settings& settings, ActivityLog& log);

}  // namespace pelmora
