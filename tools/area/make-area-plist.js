#!/usr/bin/env node
// Writes resources/area.plist, the province, city and district list of the
// address picker, from the npm package china-area-data (MIT licence, made
// for version 5.0.1), whose codes follow GB/T 2260.
//
//   mkdir -p /tmp/area && cd /tmp/area && npm install china-area-data@5.0.1
//   node tools/area/make-area-plist.js /tmp/area/node_modules/china-area-data/data.json > resources/area.plist
//
// The build never runs this: the generated file is committed.
//
// Shape: every province-level region in code order, named the short way the
// app files addresses ("北京", "广东", "内蒙古", "香港"); its cities in code
// order with their districts in code order. A municipality, and a region with
// no city level (香港, 澳门), lists its districts under one city of its own
// name ("北京市"). A city the data divides only into towns (东莞市, 中山市,
// 儋州市, 嘉峪关市) keeps an empty district list, as do 台湾's cities.
'use strict';

const fs = require('fs');

const data = JSON.parse(fs.readFileSync(process.argv[2] || 'data.json', 'utf8'));

const shortNames = {
    '内蒙古自治区': '内蒙古',
    '广西壮族自治区': '广西',
    '西藏自治区': '西藏',
    '宁夏回族自治区': '宁夏',
    '新疆维吾尔自治区': '新疆',
    '香港特别行政区': '香港',
    '澳门特别行政区': '澳门',
};
const municipalities = new Set(['110000', '120000', '310000', '500000']);
// Placeholders of the code table, not places.
const notPlaces = new Set(['市辖区', '县', '省直辖县级行政区划', '自治区直辖县级行政区划']);

function shortName(name)
{
    return shortNames[name] || name.replace(/(省|市)$/, '');
}

function children(code)
{
    // Six-digit codes only: nine-digit ones are towns and streets.
    return Object.keys(data[code] || {})
        .filter((c) => c.length === 6 && !notPlaces.has(data[code][c]))
        .sort()
        .map((c) => ({ code: c, name: data[code][c] }));
}

// Cities of a province, flattening "市辖区" and the directly administered
// county-level groups into the province's own city list.
function cities(province)
{
    const list = [];
    for (const c of Object.keys(data[province] || {}).filter((c) => c.length === 6).sort()) {
        const name = data[province][c];
        if (notPlaces.has(name))
            list.push(...children(c).map((x) => ({ name: x.name, areas: children(x.code).map((a) => a.name) })));
        else
            list.push({ name, areas: children(c).map((a) => a.name) });
    }
    return list;
}

function districtsOfAll(province)
{
    // A municipality groups its districts under "市辖区" (and once "县");
    // 香港 and 澳门 list theirs right under the region.
    const areas = [];
    for (const c of Object.keys(data[province]).filter((c) => c.length === 6).sort()) {
        if (data[c])
            areas.push(...children(c).map((a) => a.name));
        else if (!notPlaces.has(data[province][c]))
            areas.push(data[province][c]);
    }
    return areas;
}

const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const out = [];
out.push('<?xml version="1.0" encoding="UTF-8"?>');
out.push('<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">');
out.push('<plist version="1.0">');
out.push('<array>');
for (const code of Object.keys(data['86']).sort()) {
    const full = data['86'][code];
    const flat = municipalities.has(code) || code === '810000' || code === '820000';
    const list = flat ? [{ name: full, areas: districtsOfAll(code) }] : cities(code);
    if (list.length === 0)
        throw new Error(`${full} has no cities`);
    out.push('\t<dict>');
    out.push('\t\t<key>state</key>');
    out.push(`\t\t<string>${escape(shortName(full))}</string>`);
    out.push('\t\t<key>cities</key>');
    out.push('\t\t<array>');
    for (const city of list) {
        out.push('\t\t\t<dict>');
        out.push('\t\t\t\t<key>city</key>');
        out.push(`\t\t\t\t<string>${escape(city.name)}</string>`);
        out.push('\t\t\t\t<key>areas</key>');
        if (city.areas.length === 0) {
            out.push('\t\t\t\t<array/>');
        } else {
            out.push('\t\t\t\t<array>');
            for (const area of city.areas)
                out.push(`\t\t\t\t\t<string>${escape(area)}</string>`);
            out.push('\t\t\t\t</array>');
        }
        out.push('\t\t\t</dict>');
    }
    out.push('\t\t</array>');
    out.push('\t</dict>');
}
out.push('</array>');
out.push('</plist>');
process.stdout.write(out.join('\n') + '\n');
