// Script library of the compiled layout stylesheets: the functions their expressions call
// with the prefix kx. Every compiled stylesheet carries this text as a script block, followed
// by getLanguage() for the build's language.
//
// The stylesheet evaluates the calls in document order while it writes the pages:
// kx:setIteratorPos(position()) once per iteration of an iterator, before the iteration's
// content; kx:setPagePos(position()) and kx:setPageCurrent(current()) once per page of a
// split page, before that page; kx:pushParams(), kx:setParam(name, value) per parameter and
// kx:popParams() around the content of a placeholder. The setters return "" so they write
// nothing into the pages. kx:getUrl(id) gives the reference to a page as the page writer
// resolves it, so that a page address may also be written as an expression.
//
// Plain ECMAScript 5. Names ending in "__" are the library's own.

var iteratorPos__ = 0;
var pagePos__ = 0;
var pageCurrent__ = null;
// One frame of parameters per open placeholder; the first frame holds values set outside any
// placeholder and is never removed.
var paramFrames__ = [{}];

// The string value of an argument: a node list gives the text of its first node (the empty
// text when it is empty), as XPath's string() does.
function textOf__(value)
{
	if (value === null || value === undefined)
		return "";
	if (typeof value === "object") {
		if (typeof value.length === "number" && typeof value.item === "function")
			return value.length > 0 ? textOf__(value.item(0)) : "";
		if (value.text !== undefined)
			return String(value.text);
	}
	return String(value);
}

// A whole number from an argument; 0 when it is none.
function positionOf__(value)
{
	var number = Number(textOf__(value));
	return isFinite(number) ? Math.floor(number) : 0;
}

function setIteratorPos(position)
{
	iteratorPos__ = positionOf__(position);
	return "";
}

// The position of the current item of the innermost iterator that has started; an iterator
// inside another one leaves its last position behind until the outer one starts its next item.
function getIteratorPos()
{
	return iteratorPos__;
}

// Grids and lists repeat their items through iterators, so their item positions are the
// iterator's.
function getListPos()
{
	return iteratorPos__;
}

function getGridPos()
{
	return iteratorPos__;
}

// The column (from 1) of the current grid item: the number of columns is the argument when
// one is given, else the parameter "columns"; without either the grid has one column.
function getGridColumn(columns)
{
	var count = positionOf__(columns === undefined ? getParam("columns") : columns);
	if (count < 1 || iteratorPos__ < 1)
		return 1;
	return ((iteratorPos__ - 1) % count) + 1;
}

function setPagePos(position)
{
	pagePos__ = positionOf__(position);
	return "";
}

// The number of the current page of a split page: its position among the pages the page's src
// selects, so every page of one split page gets its own number (1, 2, ...).
function getPagePos()
{
	return pagePos__;
}

// Keeps the content node of the current page of a split page.
function setPageCurrent(current)
{
	pageCurrent__ = null;
	if (current !== null && typeof current === "object") {
		if (typeof current.length === "number" && typeof current.item === "function")
			pageCurrent__ = current.length > 0 ? current.item(0) : null;
		else
			pageCurrent__ = current;
	}
	return "";
}

function pushParams()
{
	paramFrames__.push({});
	return "";
}

function popParams()
{
	if (paramFrames__.length > 1)
		paramFrames__.pop();
	return "";
}

function setParam(name, value)
{
	paramFrames__[paramFrames__.length - 1][textOf__(name)] = textOf__(value);
	return "";
}

// The value of the parameter in the innermost placeholder that set it; "" when none did.
function getParam(name)
{
	var key = textOf__(name);
	for (var i = paramFrames__.length - 1; i >= 0; --i) {
		if (Object.prototype.hasOwnProperty.call(paramFrames__[i], key))
			return paramFrames__[i][key];
	}
	return "";
}

// The reference kx:getUrl('id') to the page of the id, with a second argument the one to a
// page of a split page: its number, or its key. The page writer replaces it by the page's
// address once every page's file is known.
function getUrl(page, part)
{
	var id = textOf__(page);
	var quote = id.indexOf("'") < 0 ? "'" : "\"";
	var reference = "kx:getUrl(" + quote + id + quote;
	if (part !== undefined) {
		var text = textOf__(part);
		if (typeof part === "number" && /^[0-9]+$/.test(text)) {
			reference += ", " + text;
		} else {
			quote = text.indexOf("'") < 0 ? "'" : "\"";
			reference += ", " + quote + text + quote;
		}
	}
	return reference + ")";
}
