#!/usr/bin/python3
"""Copies the PDF sys.argv[1] to sys.argv[2] with an /XFA entry added to its AcroForm:
template and datasets packets naming the field "name"."""
import sys

import pikepdf

pdf = pikepdf.open(sys.argv[1])
template = pdf.make_stream(b'<template xmlns="http://www.xfa.org/schema/xfa-template/3.0/"><subform name="form">'
                           b'<field name="name"/></subform></template>')
datasets = pdf.make_stream(b'<xfa:datasets xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/"><xfa:data>'
                           b'<form><name>Ann</name></form></xfa:data></xfa:datasets>')
pdf.Root.AcroForm.XFA = pikepdf.Array([pikepdf.String("template"), template, pikepdf.String("datasets"), datasets])
pdf.save(sys.argv[2])
